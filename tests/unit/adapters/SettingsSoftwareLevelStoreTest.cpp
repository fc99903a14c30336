/*
 * Checks the store that remembers a software volume level and mute for each output. Saves are
 * visible to readers of the same store at once but reach the settings later, after a pause in the
 * changes or when the store is destroyed. The tests therefore choose the delay: one too long to
 * expire shows what the end of the store writes, and a very short one shows that it also writes
 * unprompted.
 */
#include "adapters/SettingsSoftwareLevelStore.h"
#include "adapters/URLSafeBase64.h"
#include "platform/fake/FakeSettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvane {
namespace {

using namespace std::chrono_literals;

const std::string kOutput = "alsa_output.pci-0000_01_00.1.hdmi-stereo";
// Uses kOutput, which must stay above it: globals in one source file are initialised in order of
// declaration.
const std::string kLevelKey = "Kelvane.SoftwareVolume.Level." + urlSafeBase64(kOutput);
const std::string kMutedKey = "Kelvane.SoftwareVolume.Muted." + urlSafeBase64(kOutput);

// Long enough that only flush() and the store's end write: no test waits on it.
constexpr auto kNever = std::chrono::hours(24);

TEST(SettingsSoftwareLevelStore, ReadsWhatAFileHolds) {
    using Value = platform::FakeSettingsStore::Value;
    // An empty level or muted means the entry is absent, not that it holds a blank value.
    struct Case {
        std::string name;
        std::optional<Value> level;
        std::optional<Value> muted;
        std::optional<VolumeSnapshot> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Numbers out of range are clamped, 7.0 to 1.0 and -0.5 to 0.0, but a NaN or a text gives no
    // level at all. A mute counts only beside a level.
    const std::vector<Case> cases{
        {"a file from before levels were kept", std::nullopt, std::nullopt, std::nullopt},
        {"a level", Value{0.38}, std::nullopt, VolumeSnapshot(0.38, false)},
        {"a muted level", Value{0.38}, Value{true}, VolumeSnapshot(0.38, true)},
        {"a level beyond full scale", Value{7.0}, std::nullopt, VolumeSnapshot(1.0, false)},
        {"a negative level", Value{-0.5}, std::nullopt, VolumeSnapshot(0.0, false)},
        {"not a number", Value{nan}, std::nullopt, std::nullopt},
        {"text where the level belongs", Value{std::string("loud")}, std::nullopt, std::nullopt},
        {"a mute without a level", std::nullopt, Value{true}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FakeSettingsStore settings;
        if (c.level) settings.values.emplace(kLevelKey, *c.level);
        if (c.muted) settings.values.emplace(kMutedKey, *c.muted);
        SettingsSoftwareLevelStore store(settings, kNever);
        EXPECT_EQ(store.softwareLevel(kOutput), c.expected);
        EXPECT_EQ(store.softwareLevel("another output"), std::nullopt);
    }
}

TEST(SettingsSoftwareLevelStore, ARunOfChangesIsWrittenOnceAndReadBackAtTheNextStart) {
    platform::FakeSettingsStore settings;
    {
        // The inner block ends this store's life before the writes are counted.
        SettingsSoftwareLevelStore store(settings, kNever);
        // Goes from 1.0 down to 0.5 in 51 saves, none of which may reach the settings on its own.
        for (int step = 0; step <= 50; ++step)
            store.saveSoftwareLevel(VolumeSnapshot(1.0 - step * 0.01, false), kOutput);
        store.saveSoftwareLevel(VolumeSnapshot(0.5, true), kOutput);
        // Seen at once, written later.
        EXPECT_EQ(store.softwareLevel(kOutput), VolumeSnapshot(0.5, true));
        EXPECT_EQ(settings.writes, 0);
        store.saveSoftwareLevel(VolumeSnapshot(0.25, false), "another output");
    }
    // The level and the mute of each of the two outputs, once.
    EXPECT_EQ(settings.writes, 4);
    // A second store knows nothing of the first one's memory, so its answers come from the
    // settings.
    SettingsSoftwareLevelStore next(settings, kNever);
    EXPECT_EQ(next.softwareLevel(kOutput), VolumeSnapshot(0.5, true));
    EXPECT_EQ(next.softwareLevel("another output"), VolumeSnapshot(0.25, false));
}

TEST(SettingsSoftwareLevelStore, WritesOnItsOwnOnceTheChangesPause) {
    platform::FakeSettingsStore settings;
    SettingsSoftwareLevelStore store(settings, 1ms);
    store.saveSoftwareLevel(VolumeSnapshot(0.44, false), kOutput);
    // A bound only a writer that never writes can exceed.
    for (int i = 0; i < 2000 && !settings.doubleValue(kLevelKey); ++i) std::this_thread::sleep_for(5ms);
    // If the wait above ran out, after 2000 rounds of 5 ms or about ten seconds, the value is
    // still absent and this fails.
    EXPECT_EQ(settings.doubleValue(kLevelKey), 0.44);
}

}  // namespace
}  // namespace kelvane
