#pragma once

#include "core/SoftwareLevelStoring.h"
#include "platform/SettingsStore.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kelvane {

// Each output's software level in the settings store: the level (double) under
// "Kelvane.SoftwareVolume.Level." and the mute (bool) under
// "Kelvane.SoftwareVolume.Muted." followed by the URL-safe unpadded Base64 of
// the output key. A drag of the dial or a held key changes the level many times
// a second and every settings write rewrites the file, so saves are coalesced:
// a writer thread writes the newest level of each output once `quiet` has passed
// without a save, and whatever is pending when the store goes. Reads see pending
// levels. Safe from any thread.
class SettingsSoftwareLevelStore final : public SoftwareLevelStoring {
public:
    explicit SettingsSoftwareLevelStore(platform::SettingsStore& settings,
                                        std::chrono::milliseconds quiet = std::chrono::milliseconds(500));
    ~SettingsSoftwareLevelStore() override;
    SettingsSoftwareLevelStore(const SettingsSoftwareLevelStore&) = delete;
    SettingsSoftwareLevelStore& operator=(const SettingsSoftwareLevelStore&) = delete;

    [[nodiscard]] std::optional<VolumeSnapshot> softwareLevel(const std::string& key) override;
    void saveSoftwareLevel(const VolumeSnapshot& level, const std::string& key) override;
    // Writes what is pending now.
    void flush();

private:
    void run();

    platform::SettingsStore& settings_;
    const std::chrono::milliseconds quiet_;
    std::mutex writeMutex_;  // taken before mutex_
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, VolumeSnapshot> pending_;
    std::map<std::string, VolumeSnapshot> writing_;  // on their way to the settings; reads see them
    std::chrono::steady_clock::time_point lastSave_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace kelvane
