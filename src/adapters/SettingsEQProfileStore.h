#pragma once

#include "core/EQProfileStoring.h"
#include "platform/SettingsStore.h"

#include <string>

namespace kelvane {

// Each output's equalizer profile (the core's JSON form, as data) and its
// software-processing flag (bool) in the settings store, under
// "Kelvane.EQ.Profile." and "Kelvane.EQ.SoftwareProcessing." followed by the
// URL-safe unpadded Base64 of the output key. No cache: every read asks the
// store. Nothing is ever removed.
class SettingsEQProfileStore : public EQProfileStoring {
public:
    explicit SettingsEQProfileStore(platform::SettingsStore& settings);

    [[nodiscard]] std::optional<EQProfile> profile(const std::string& key) override;
    void saveProfile(const EQProfile& profile, const std::string& key) override;
    [[nodiscard]] bool softwareProcessingPreferred(const std::string& key) override;
    void setSoftwareProcessingPreferred(bool preferred, const std::string& key) override;

private:
    [[nodiscard]] static std::string profileSettingsKey(const std::string& key);
    [[nodiscard]] static std::string softwarePreferenceSettingsKey(const std::string& key);

    platform::SettingsStore& settings_;
};

}  // namespace kelvane
