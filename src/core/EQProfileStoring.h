#pragma once

#include "core/EQProfile.h"

#include <optional>
#include <string>

namespace kelvane {

// Per-output equalizer profile and software-processing preference, keyed by
// the output key (see outputKey). Keys are opaque, case-sensitive text. Never fails.
class EQProfileStoring {
public:
    virtual ~EQProfileStoring() = default;

    // The last profile saved under the key, as saved; nothing when none was
    // saved or the stored form cannot be read.
    [[nodiscard]] virtual std::optional<EQProfile> profile(const std::string& key) = 0;
    // Replaces any profile stored under the key.
    virtual void saveProfile(const EQProfile& profile, const std::string& key) = 0;
    // The last flag set under the key, false when none was set.
    [[nodiscard]] virtual bool softwareProcessingPreferred(const std::string& key) = 0;
    virtual void setSoftwareProcessingPreferred(bool preferred, const std::string& key) = 0;
};

}  // namespace kelvane
