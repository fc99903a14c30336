/*
 * Drives the DDC volume controller against an emulated monitor on a fake I2C bus and checks both
 * directions of its scaling. Reads turn the monitor's current and maximum values into a level, and
 * writes turn a level into a value in that monitor's own range. The fixture installs the fake bus
 * layer before it builds the controller, and the shared probe cache takes its time from the
 * fixture, so a test ages cached values by moving a field instead of sleeping. Write tests compare
 * the list of values the monitor recorded.
 */
#include "adapters/NativeDDCVolumeController.h"
#include "core/KelvaneError.h"
#include "fixtures/ScopedI2CBusLayer.h"
#include "platform/fake/FakeI2CBusLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kelvane::DDCProbeCache;
using kelvane::DisplayControlTarget;
using kelvane::KelvaneError;
using kelvane::NativeDDCVolumeController;
using kelvane::VolumeSnapshot;
using kelvane::platform::EmulatedMonitor;
using kelvane::platform::FakeI2CBusLayer;

const DisplayControlTarget anyDisplay{"5", "External Display", true, true};

// A snapshot as a caller may hand it over, without the constructor's clamp.
VolumeSnapshot rawSnapshot(double level, bool muted) {
    VolumeSnapshot snapshot;
    snapshot.level = level;
    snapshot.isMuted = muted;
    return snapshot;
}

class NativeDDCVolumeControllerTest : public ::testing::Test {
protected:
    // Declared before the scope object that refers to it, so it is built first and destroyed last.
    FakeI2CBusLayer layer;
    kelvane::testing::ScopedI2CBusLayer installed{layer};
    DDCProbeCache::TimePoint now{};
    // The clock reads the fixture's field at each call, so adding to now is seen by the cache
    // inside the controller straight away.
    std::shared_ptr<DDCProbeCache> cache = std::make_shared<DDCProbeCache>([this] { return now; });
    NativeDDCVolumeController controller{cache};

    std::shared_ptr<EmulatedMonitor> attachMonitor(std::uint16_t volume, std::uint16_t maximum) {
        auto monitor = std::make_shared<EmulatedMonitor>();
        monitor->volume = volume;
        monitor->maximum = maximum;
        return layer.addBus("i2c-5", monitor);
    }
};

TEST_F(NativeDDCVolumeControllerTest, ReadsTheMonitorAsALevel) {
    struct Case {
        std::uint16_t current;
        std::uint16_t maximum;
        VolumeSnapshot expected;
    };
    // A level is current divided by maximum, so 15 of 30 reads as 0.5. A current value of 0 reads
    // as muted.
    const Case cases[] = {
        {35, 100, VolumeSnapshot(0.35, false)},
        {0, 100, VolumeSnapshot(0.0, true)},
        {35, 0, VolumeSnapshot(0.35, false)},  // maximum 0 scales as 100
        {15, 30, VolumeSnapshot(0.5, false)},
        {120, 100, VolumeSnapshot(1.0, false)},  // beyond the maximum stays at full scale
    };
    auto monitor = attachMonitor(0, 0);
    for (const auto& c : cases) {
        monitor->volume = c.current;
        monitor->maximum = c.maximum;
        now += 1s;  // changed on the monitor longer ago than a value is trusted
        EXPECT_EQ(controller.readVolume(anyDisplay), c.expected) << c.current << " of " << c.maximum;
    }
}

TEST_F(NativeDDCVolumeControllerTest, ReadWithoutAnsweringMonitorIsUnsupported) {
    // The bus exists but has no monitor attached, so the display cannot be read.
    layer.addBus("i2c-5");
    EXPECT_THROW(
        {
            try {
                (void)controller.readVolume(anyDisplay);
            } catch (const KelvaneError& error) {
                EXPECT_EQ(error, KelvaneError::unsupportedDevice());
                // Rethrown so that the outer expectation still sees the exception; swallowing it
                // here would count as no throw.
                throw;
            }
        },
        KelvaneError);
}

TEST_F(NativeDDCVolumeControllerTest, WritesTheLevelInTheMonitorsScale) {
    struct Case {
        std::string name;
        std::uint16_t maximum;
        VolumeSnapshot volume;
        std::uint16_t written;
    };
    // The level is clamped, scaled and rounded: 0.125 of 100 is 12.5, written as 13. Mute wins
    // over the level, so a muted 0.8 writes 0.
    const Case cases[] = {
        {"12.5 rounds up", 100, rawSnapshot(0.125, false), 13},
        {"half of 30", 30, rawSnapshot(0.5, false), 15},
        {"above full scale", 100, rawSnapshot(1.3, false), 100},
        {"above full scale, small maximum", 30, rawSnapshot(1.3, false), 30},
        {"muted writes 0", 100, rawSnapshot(0.8, true), 0},
        {"not a number", 100, rawSnapshot(std::numeric_limits<double>::quiet_NaN(), false), 0},
        {"negative", 100, rawSnapshot(-0.2, false), 0},
        {"maximum 0 scales as 100", 0, rawSnapshot(0.42, false), 42},
    };
    for (const auto& c : cases) {
        // A bus layer and controller for each case keep a maximum seen in one case from scaling
        // the next.
        FakeI2CBusLayer caseLayer;
        const kelvane::testing::ScopedI2CBusLayer caseInstalled(caseLayer);
        auto monitor = std::make_shared<EmulatedMonitor>();
        monitor->maximum = c.maximum;
        caseLayer.addBus("i2c-5", monitor);

        NativeDDCVolumeController fresh;
        fresh.setVolume(c.volume, anyDisplay);
        // Comparing the whole list also proves that one call writes exactly once.
        EXPECT_EQ(monitor->writtenValues, (std::vector<std::uint16_t>{c.written})) << c.name;
    }
}

TEST_F(NativeDDCVolumeControllerTest, FailedWriteIsACommandFailure) {
    auto refusing = attachMonitor(20, 100);
    refusing->behaviour = EmulatedMonitor::Behaviour::refusesFeature;
    try {
        controller.setVolume(VolumeSnapshot(0.5, false), anyDisplay);
        FAIL() << "no error raised";
    } catch (const KelvaneError& error) {
        EXPECT_EQ(error, KelvaneError::commandFailed("DDC/CI VCP 0x62 write failed."));
    }
    EXPECT_TRUE(refusing->writtenValues.empty());
}

TEST_F(NativeDDCVolumeControllerTest, MutedThenReadBackIsMutedAtZero) {
    attachMonitor(60, 100);
    // Mute reaches the monitor as the value 0, so the 0.6 cannot be read back afterwards.
    controller.setVolume(VolumeSnapshot(0.6, true), anyDisplay);
    EXPECT_EQ(controller.readVolume(anyDisplay), VolumeSnapshot(0.0, true));
}

}  // namespace
