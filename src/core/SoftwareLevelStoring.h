#pragma once

#include "core/VolumeSnapshot.h"

#include <optional>
#include <string>

namespace kelvane {

// Each output's software volume level, keyed by the output key (see outputKey),
// like its equalizer profile. Never fails.
class SoftwareLevelStoring {
public:
    virtual ~SoftwareLevelStoring() = default;

    // The last level saved under the key; nothing when none was saved ("not set":
    // the caller starts as it did before levels were kept) or it cannot be read.
    [[nodiscard]] virtual std::optional<VolumeSnapshot> softwareLevel(const std::string& key) = 0;
    // Replaces the level kept under the key; it reaches the disk soon after, once
    // for a run of changes.
    virtual void saveSoftwareLevel(const VolumeSnapshot& level, const std::string& key) = 0;
};

}  // namespace kelvane
