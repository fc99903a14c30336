/*
 * Checks what a run of volume key presses costs in bus transfers when the host, the cache and the
 * emulated monitor share one clock moved by hand. A press reads the volume and then sets the next
 * one; while the cached value is recent the read is answered without the bus, so only the write is
 * sent. The fake layer beneath the pacing records each transfer, and the tests compare those
 * records with the time that passed and the values the monitor received.
 */
#include "adapters/DDCProbeCache.h"
#include "adapters/NativeDDCVolumeController.h"
#include "core/KelvaneError.h"
#include "fixtures/RealisticMonitor.h"
#include "fixtures/ScopedI2CBusLayer.h"
#include "platform/PacedI2CBusLayer.h"
#include "platform/fake/FakeI2CBusLayer.h"
#include "platform/fake/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kelvane::DDCProbeCache;
using kelvane::DisplayControlTarget;
using kelvane::NativeDDCVolumeController;
using kelvane::VolumeSnapshot;
using kelvane::platform::EmulatedMonitor;
using kelvane::platform::FakeI2CBusLayer;
using kelvane::platform::ManualClock;
using kelvane::platform::PacedI2CBusLayer;

const DisplayControlTarget display{"5", "External Display", true, true};

// What a key press costs on a paced bus: a monitor that wants 50 ms between
// messages and 40 ms for a reply, on the same clock as the host and the cache.
class NativeDDCBurst : public ::testing::Test {
protected:
    ManualClock clock;
    FakeI2CBusLayer buses;
    // Calls go through the pacing layer, but the transactions are recorded in the layer it wraps.
    PacedI2CBusLayer paced{buses, clock};
    kelvane::testing::ScopedI2CBusLayer installed{paced};
    // Nothing answers on this bus, and it comes before the real one, so a cold search has to fail
    // here first.
    std::shared_ptr<EmulatedMonitor> monitor = buses.addBus("i2c-4", nullptr);
    std::shared_ptr<EmulatedMonitor> speakers = buses.addBus("i2c-5", kelvane::testing::realisticMonitor(clock));
    std::shared_ptr<DDCProbeCache> cache = std::make_shared<DDCProbeCache>([this] { return clock.now(); });
    NativeDDCVolumeController controller{cache};

    // A key press as the controller makes it: read the volume, then set the next.
    void press(double level) {
        (void)controller.readVolume(display);
        controller.setVolume(VolumeSnapshot(level, false), display);
    }

    std::vector<std::string> kinds(std::size_t from = 0) const {
        std::vector<std::string> result;
        for (std::size_t i = from; i < buses.transactions.size(); ++i) {
            const auto& t = buses.transactions[i];
            // A DDC/CI request for a value is 5 bytes long and a command that sets one is longer,
            // so the length tells them apart.
            result.push_back(t.bus + (t.message.size() == 5 ? " read" : " write"));
        }
        return result;
    }
};

TEST_F(NativeDDCBurst, AHeldKeySendsOneWritePerPacingSlotAndNoReads) {
    press(0.5625);
    // The first press finds the monitor: the empty bus three times, then one read and one write.
    EXPECT_EQ(kinds(),
              (std::vector<std::string>{"i2c-4 read", "i2c-4 read", "i2c-4 read", "i2c-5 read", "i2c-5 write"}));
    const auto firstPressDone = buses.transactions.size();
    std::vector<ManualClock::TimePoint> writes;
    for (int step = 1; step <= 10; ++step) {
        const auto before = clock.now();
        // Each step adds 0.015625, which is over one percent, so each press gives a new value to
        // write. The tenth reaches 0.71875, sent as 72.
        press(0.5625 + 0.0625 * step / 4.0);
        writes.push_back(clock.now());
        // Time moves inside a press only when the pacing waits, so this difference is the wait
        // itself.
        EXPECT_LE(clock.now() - before, 50ms) << "step " << step << ": only the pacing gap is waited";
        clock.advance(30ms);  // key repeat
    }
    EXPECT_EQ(kinds(firstPressDone), std::vector<std::string>(10, "i2c-5 write"));
    EXPECT_EQ(speakers->refusedTooSoon, 0u);
    for (std::size_t i = 1; i < writes.size(); ++i) {
        EXPECT_GE(writes[i] - writes[i - 1], 50ms);
    }
    // The first press and the ten repeats each arrived; none was refused or merged.
    ASSERT_EQ(speakers->writtenValues.size(), 11u);
    EXPECT_EQ(speakers->writtenValues.back(), 72);
}

TEST_F(NativeDDCBurst, AValueIsTrustedForOneSecondAfterItWasReadOrWritten) {
    struct Step {
        std::string name;
        ManualClock::Duration wait;
        double level;
        std::vector<std::string> transfers;
    };
    // The third press sends nothing because 40 is already set. By the fourth, that value is 1100
    // ms old and has to be read again.
    const Step steps[] = {
        {"cold: read and write", 0ms, 0.3, {"i2c-4 read", "i2c-4 read", "i2c-4 read", "i2c-5 read", "i2c-5 write"}},
        {"within a second of the write", 900ms, 0.4, {"i2c-5 write"}},
        {"the same target again", 100ms, 0.4, {}},
        {"a second after the last write", 1000ms, 0.5, {"i2c-5 read", "i2c-5 write"}},
    };
    for (const auto& step : steps) {
        clock.advance(step.wait);
        const auto from = buses.transactions.size();
        press(step.level);
        EXPECT_EQ(kinds(from), step.transfers) << step.name;
    }
    EXPECT_EQ(speakers->writtenValues, (std::vector<std::uint16_t>{30, 40, 50}));
}

TEST_F(NativeDDCBurst, AFailedWriteForgetsTheValueButNotWhichBusAnswered) {
    press(0.3);
    speakers->behaviour = EmulatedMonitor::Behaviour::silent;
    EXPECT_THROW(controller.setVolume(VolumeSnapshot(0.6, false), display), kelvane::KelvaneError);
    EXPECT_FALSE(cache->trustedVolume().has_value());
    speakers->behaviour = EmulatedMonitor::Behaviour::answers;
    const auto from = buses.transactions.size();
    // The silent monitor did not take 0.6, so the read has to return 0.3 from the bus and not the
    // level that was asked for.
    EXPECT_EQ(controller.readVolume(display), VolumeSnapshot(0.3, false));
    EXPECT_EQ(kinds(from), (std::vector<std::string>{"i2c-5 read"})) << "the answering bus is still tried first";
}

}  // namespace
