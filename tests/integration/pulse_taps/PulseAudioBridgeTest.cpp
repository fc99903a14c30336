#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "TapTestSupport.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

using platform::AudioBufferList;
using platform::AudioDeviceIOProc;
using platform::AudioDeviceIOProcID;
using platform::AudioObjectID;
using platform::AudioStatus;
using platform::AudioTimeStamp;
using platform::kAudioNoError;
using platform::PulseAudioHardware;

class PulseBridge : public ::testing::Test {
protected:
    // The server exists before the first fixture object is built, so each test's watcher finds it
    // running.
    static void SetUpTestSuite() { server_ = new PrivatePulseServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Runs after the test body has returned and its local objects are gone, so a tap sink still
    // listed here was really left behind.
    void TearDown() override { EXPECT_TRUE(sinkNamesStartingWith(*server_, "kelvane_tap_").empty()); }

    // Counts the recording streams on the server; a running bridge accounts for one, reading from
    // its tap.
    std::size_t sourceOutputs() const { return lineCount(server_->pactl({"list", "short", "source-outputs"})); }
    static bool hasClientOf(int pid) {
        const auto pids = server_->clientProcessIDs();
        return std::find(pids.begin(), pids.end(), static_cast<std::uint32_t>(pid)) != pids.end();
    }

    static PrivatePulseServer* server_;
    StreamWatcher watcher_;
};

PrivatePulseServer* PulseBridge::server_ = nullptr;

struct AmplitudeCase {
    const char* name;
    AudioDeviceIOProc proc;
    double factor;
};

TEST_F(PulseBridge, CarriesTheTapToTheDeviceThroughTheCallback) {
    const AmplitudeCase cases[] = {{"pass-through", &passThrough, 1.0}, {"halving", &halve, 0.5}};
    const Tone tone{.frequencyHz = 1000.0, .seconds = 0.8, .amplitude = 0.5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PulseAudioHardware hardware;
        hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
        SoftwarePath path(hardware, PrivatePulseServer::kHdmiMonitor, c.proc);
        ASSERT_EQ(path.start(), kAudioNoError);
        const auto recorded =
            server_->recordMonitor(PrivatePulseServer::kHdmiMonitor, [&] { server_->playTone(path.uid, tone); });
        const double expected = tone.amplitude / std::sqrt(2.0) * c.factor;
        EXPECT_NEAR(loudestWindowRms(recorded, kLevelWindow), expected, expected * 0.03);
    }
}

TEST_F(PulseBridge, NoCallbackRunsOnceStopHasReturned) {
    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
    const std::size_t outputsBefore = sourceOutputs();
    SoftwarePath path(hardware, PrivatePulseServer::kHdmiMonitor, &passThrough);
    const std::uint32_t hdmi = server_->sinkIndex(PrivatePulseServer::kHdmiMonitor);
    EXPECT_EQ(watcher_.countOn(hdmi), 0u) << "an aggregate device is made stopped";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const unsigned before = ioCallbacks().load();
        ASSERT_EQ(path.start(), kAudioNoError);
        EXPECT_EQ(watcher_.countOn(hdmi), 1u);
        EXPECT_EQ(sourceOutputs(), outputsBefore + 1);
        EXPECT_TRUE(eventually([&] { return ioCallbacks().load() > before + 5; }));
        ASSERT_EQ(path.stop(), kAudioNoError);
        const unsigned stopped = ioCallbacks().load();
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(ioCallbacks().load(), stopped);
        EXPECT_EQ(watcher_.countOn(hdmi), 0u);
        EXPECT_EQ(sourceOutputs(), outputsBefore);
    }
}

TEST_F(PulseBridge, AnswersMisuseWithAStatus) {
    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
    SoftwarePath path(hardware, PrivatePulseServer::kHdmiMonitor, &passThrough);
    AudioObjectID device = 0;
    auto noTaps = aggregateFor(PrivatePulseServer::kHdmiMonitor, path.uid);
    noTaps.erase("taps");
    EXPECT_EQ(hardware.createAggregateDevice(noTaps, &device), platform::kAudioErrorIllegalOperation);
    EXPECT_EQ(hardware.createAggregateDevice(aggregateFor(PrivatePulseServer::kHdmiMonitor, "no_such_tap"), &device),
              platform::kAudioErrorBadObject);
    EXPECT_EQ(hardware.createAggregateDevice(aggregateFor("no_such_sink", path.uid), &device),
              platform::kAudioErrorBadObject);

    AudioDeviceIOProcID second = nullptr;
    EXPECT_EQ(hardware.createIOProcID(path.aggregate, &passThrough, nullptr, &second),
              platform::kAudioErrorIllegalOperation);
    EXPECT_EQ(hardware.createIOProcID(path.tap, &passThrough, nullptr, &second), platform::kAudioErrorBadObject);
    EXPECT_EQ(hardware.startDevice(path.aggregate, nullptr), platform::kAudioErrorIllegalOperation);
    EXPECT_EQ(hardware.startDevice(path.tap, path.procID), platform::kAudioErrorBadObject);
}

TEST_F(PulseBridge, DestroyingEverythingLeavesTheServerAsItWas) {
    const std::string modulesBefore = server_->pactl({"list", "short", "modules"});
    const auto sinksBefore = sinkNamesStartingWith(*server_, "");
    const std::size_t outputsBefore = sourceOutputs();
    auto player = server_->startTone(PrivatePulseServer::kHdmiMonitor, {.seconds = 60.0, .amplitude = 0.1});
    const std::uint32_t hdmi = server_->sinkIndex(PrivatePulseServer::kHdmiMonitor);
    ASSERT_TRUE(eventually([&] { return watcher_.countOn(hdmi) == 1; }));
    {
        PulseAudioHardware hardware;
        hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
        SoftwarePath path(hardware, PrivatePulseServer::kHdmiMonitor, &passThrough);
        ASSERT_EQ(path.start(), kAudioNoError);
        // The player moved to the tap; our playback stream is on the device.
        EXPECT_TRUE(eventually([&] { return watcher_.countOn(server_->sinkIndex(path.uid)) == 1; }));
    }
    EXPECT_EQ(watcher_.countOn(hdmi), 1u);
    EXPECT_EQ(server_->pactl({"list", "short", "modules"}), modulesBefore);
    EXPECT_EQ(sinkNamesStartingWith(*server_, ""), sinksBefore);
    EXPECT_EQ(sourceOutputs(), outputsBefore);
}

TEST_F(PulseBridge, CarriesOnAfterTheServerRestarted) {
    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
    SoftwarePath path(hardware, PrivatePulseServer::kHdmiMonitor, &halve);
    ASSERT_EQ(path.start(), kAudioNoError);
    std::atomic<int> revived{0};
    hardware.setStreamsRevivedListener([&] { revived.fetch_add(1); });
    server_->stop();
    server_->start();
    // Without a call of ours: the tap and the bridge come back with the
    // server, and the program is told. Bounded for a loaded machine; it
    // takes a few hundred milliseconds.
    ASSERT_TRUE(eventually([&] { return revived.load() > 0; }, 5s));
    EXPECT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_"), std::vector<std::string>{path.uid});
    // PipeWire's session manager may restore its own choice of default just
    // after, and the tap stands in again within a second. A recording begun
    // in between would be taken along to the tap's monitor there.
    EXPECT_TRUE(eventually([&] { return server_->defaultSink() == path.uid; }, 3s));

    const Tone tone{.frequencyHz = 1000.0, .seconds = 0.8, .amplitude = 0.5};
    const auto recorded = server_->recordMonitor(PrivatePulseServer::kHdmiMonitor,
                                                 [&] { server_->playTone(PrivatePulseServer::kHdmiMonitor, tone); });
    const double expected = tone.amplitude / std::sqrt(2.0) * 0.5;
    EXPECT_NEAR(middleRms(recorded), expected, expected * 0.03);
}

TEST_F(PulseBridge, TheSweepDrainsATapWhoseOwnerWasKilled) {
    // Not the default: a sweep that only unloaded the tap would leave the
    // stream on the default, where the server itself moves it.
    const std::string device = PrivatePulseServer::kDisplayPortMonitor;
    ASSERT_NE(server_->defaultSink(), device);
    const std::uint32_t deviceIndex = server_->sinkIndex(device);
    auto player = server_->startTone(device, {.seconds = 60.0, .amplitude = 0.1});
    ASSERT_TRUE(eventually([&] { return watcher_.countOn(deviceIndex) == 1; }));

    setenv("KELVANE_TEST_HOLD_TAP_ON", device.c_str(), 1);
    BackgroundProcess holder({"/proc/self/exe"}, (server_->folder() / "tap-holder.log").string());
    unsetenv("KELVANE_TEST_HOLD_TAP_ON");
    ASSERT_TRUE(eventually([&] { return !sinkNamesStartingWith(*server_, "kelvane_tap_").empty(); }, 10s));
    const std::string left = sinkNamesStartingWith(*server_, "kelvane_tap_").front();
    ASSERT_TRUE(eventually([&] { return watcher_.countOn(server_->sinkIndex(left)) == 1; }));
    const int holderPid = holder.pid();
    ASSERT_TRUE(eventually([&] { return hasClientOf(holderPid); }));
    holder.stop(SIGKILL);
    // The server has seen it go (PipeWire keeps a client of its own for the tap's module).
    ASSERT_TRUE(eventually([&] { return !hasClientOf(holderPid); }, 10s));
    EXPECT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_"), std::vector<std::string>{left});

    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
    // A tap of a live process, ours, is no leftover.
    AudioObjectID live = 0;
    ASSERT_EQ(hardware.createProcessTap(tapOn(PrivatePulseServer::kBuiltInSpeakers), &live), kAudioNoError);
    unsigned repaired = 0;
    EXPECT_EQ(hardware.repairLeftoverTaps(repaired), kAudioNoError);
    EXPECT_EQ(repaired, 1u);
    EXPECT_EQ(watcher_.countOn(deviceIndex), 1u);
    EXPECT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_"), std::vector<std::string>{tapUID(hardware, live)});
    EXPECT_EQ(hardware.destroyProcessTap(live), kAudioNoError);
    EXPECT_EQ(hardware.repairLeftoverTaps(repaired), kAudioNoError);
    EXPECT_EQ(repaired, 0u);
}

}  // namespace
}  // namespace kelvane::testing
