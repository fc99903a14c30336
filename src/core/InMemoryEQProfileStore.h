#pragma once

#include "core/EQProfileStoring.h"

#include <map>
#include <optional>
#include <string>

namespace kelvane {

// An EQProfileStoring that keeps everything in memory, for hosts without a
// settings store and for tests. Profiles are stored exactly as given.
class InMemoryEQProfileStore final : public EQProfileStoring {
public:
    InMemoryEQProfileStore() = default;

    [[nodiscard]] std::optional<EQProfile> profile(const std::string& key) override;
    void saveProfile(const EQProfile& profile, const std::string& key) override;
    [[nodiscard]] bool softwareProcessingPreferred(const std::string& key) override;
    void setSoftwareProcessingPreferred(bool preferred, const std::string& key) override;

    [[nodiscard]] const std::map<std::string, EQProfile>& profiles() const noexcept { return profiles_; }
    [[nodiscard]] const std::map<std::string, bool>& softwarePreferences() const noexcept {
        return softwarePreferences_;
    }

private:
    std::map<std::string, EQProfile> profiles_;
    std::map<std::string, bool> softwarePreferences_;
};

}  // namespace kelvane
