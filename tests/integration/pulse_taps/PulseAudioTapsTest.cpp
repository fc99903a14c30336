/*
 * Checks process taps against a private sound server that the tests of the suite share. The common
 * path is to start tones as separate processes, make a tap on their sink through the hardware
 * layer, then ask the server which sink a stream is on. Creating a tap moves the device's streams
 * to a sink of the tap's own, and destroying it must bring them back. Moves after creation are
 * polled for, while the return is checked straight after the destroying call, so it must be
 * complete by then. Because the server outlives a single test, a test that loads modules or makes
 * taps has to undo this before the next one runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "TapTestSupport.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseObjectIDs.h"
#include "platform/linux/PulseTapSinkSpec.h"

namespace kelvane::testing {
namespace {

using platform::AudioObjectID;
using platform::AudioStreamDescription;
using platform::kAudioNoError;
using platform::PulseAudioHardware;

// Must outlast the test that plays it: a stream that ended midway would no longer be listed, and
// sinkOf would answer PA_INVALID_INDEX instead of a sink.
const Tone kLongTone{.frequencyHz = 440.0, .seconds = 60.0, .amplitude = 0.1};

// One server serves the whole suite through the static pointer, while googletest builds a new
// fixture, and with it a new watcher, for each test.
class PulseTaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new PrivatePulseServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Runs after the test body has returned, when its local PulseAudioHardware is already
    // destroyed, so the check also covers what that destructor has to clean up.
    void TearDown() override {
        // Every test leaves the server as it found it: no tap sink behind.
        EXPECT_TRUE(sinkNamesStartingWith(*server_, "kelvane_tap_").empty());
    }

    std::uint32_t hdmi() const { return server_->sinkIndex(PrivatePulseServer::kHdmiMonitor); }

    // Starts a tone on `sink` and waits until its stream shows; answers it.
    platform::PulseSinkInputRecord playOn(const std::string& sink,
                                          std::vector<std::unique_ptr<BackgroundProcess>>& players) {
        // The new stream is recognised by elimination: its index is not among those listed before
        // the start. Another stream starting in the same moment could be taken for it, so calls
        // have to follow one another.
        const auto before = watcher_.all();
        players.push_back(server_->startTone(sink, kLongTone));
        platform::PulseSinkInputRecord appeared;
        // On a timeout this records a failure but does not end the test, and the caller then gets
        // a default-made record.
        EXPECT_TRUE(eventually([&] {
            for (const auto& input : watcher_.all()) {
                const bool known = std::any_of(before.begin(), before.end(),
                                               [&](const auto& old) { return old.index == input.index; });
                if (!known) {
                    appeared = input;
                    return true;
                }
            }
            return false;
        }));
        return appeared;
    }

    // Reads the current list on each call, so it can be polled while a stream moves.
    // PA_INVALID_INDEX means that the stream is not listed at all.
    std::uint32_t sinkOf(std::uint32_t stream) {
        for (const auto& input : watcher_.all()) {
            if (input.index == stream) return input.sink;
        }
        return PA_INVALID_INDEX;
    }

    static PrivatePulseServer* server_;
    StreamWatcher watcher_;
};

PrivatePulseServer* PulseTaps::server_ = nullptr;

TEST_F(PulseTaps, HoldsTheDeviceStreamsFollowsNewOnesAndGivesThemBack) {
    PulseAudioHardware hardware;
    std::vector<std::unique_ptr<BackgroundProcess>> players;
    const auto first = playOn(PrivatePulseServer::kHdmiMonitor, players);
    const auto elsewhere = playOn(PrivatePulseServer::kBuiltInSpeakers, players);
    // Counted before the tap exists, so that the same count after its destruction shows that no
    // module was left loaded.
    const std::size_t modulesBefore = lineCount(server_->pactl({"list", "short", "modules"}));

    AudioObjectID tap = 0;
    ASSERT_EQ(hardware.createProcessTap(tapOn(PrivatePulseServer::kHdmiMonitor), &tap), kAudioNoError);
    const std::string uid = tapUID(hardware, tap);
    ASSERT_FALSE(uid.empty());
    // The tap's UID is also the name of its sink, which is how the server can be asked for its
    // index.
    const std::uint32_t tapSink = server_->sinkIndex(uid);

    EXPECT_TRUE(eventually([&] { return sinkOf(first.index) == tapSink; }));
    // Started on the device by name while the tap is in place, so only the tap's watch for new
    // streams can move it.
    const auto later = playOn(PrivatePulseServer::kHdmiMonitor, players);
    EXPECT_TRUE(eventually([&] { return sinkOf(later.index) == tapSink; }));
    EXPECT_EQ(sinkOf(elsewhere.index), server_->sinkIndex(PrivatePulseServer::kBuiltInSpeakers));
    // No bridge runs in this test, so with both tones moved away nothing at all is left playing on
    // the device.
    EXPECT_EQ(watcher_.countOn(hdmi()), 0u);

    AudioStreamDescription format;
    ASSERT_EQ(
        platform::readProperty(hardware, tap, platform::globalAddress(platform::kAudioPropertyTapFormat), &format),
        kAudioNoError);
    EXPECT_EQ(format, (AudioStreamDescription{48000.0, platform::kAudioFormatLinearPCM,
                                              platform::kAudioFormatFlagIsFloat, 2, 32}));
    const std::string listing = server_->pactl({"list", "sinks"});
    // The desktop's output list names the monitor the tap stands for; the sink name stays ours.
    EXPECT_NE(listing.find("Description: Test HDMI Monitor (Kelvane)"), std::string::npos);
    EXPECT_NE(listing.find("Name: kelvane_tap_"), std::string::npos);
    EXPECT_NE(listing.find("kelvane.tap.device = \"kelvane_test_hdmi\""), std::string::npos);
    // The tap is no output of its own: the default stays the device.
    AudioObjectID defaultDevice = 0;
    platform::readProperty(hardware, platform::kAudioObjectSystemObject,
                           platform::globalAddress(platform::kAudioPropertyDefaultOutputDevice), &defaultDevice);
    EXPECT_EQ(defaultDevice, hardware.deviceID(PrivatePulseServer::kHdmiMonitor));

    ASSERT_EQ(hardware.destroyProcessTap(tap), kAudioNoError);
    // Not polled: the streams must be back on the device when destroyProcessTap returns.
    EXPECT_EQ(sinkOf(first.index), hdmi());
    EXPECT_EQ(sinkOf(later.index), hdmi());
    EXPECT_EQ(lineCount(server_->pactl({"list", "short", "modules"})), modulesBefore);
    // The ID is spent after the first call, and destroying it again must answer an error.
    EXPECT_NE(hardware.destroyProcessTap(tap), kAudioNoError);
}

TEST_F(PulseTaps, LeavesExcludedProcessesAndOurOwnStreamsOnTheDevice) {
    PulseAudioHardware hardware;
    std::vector<std::unique_ptr<BackgroundProcess>> players;
    const auto excluded = playOn(PrivatePulseServer::kHdmiMonitor, players);
    const auto other = playOn(PrivatePulseServer::kHdmiMonitor, players);
    ASSERT_TRUE(excluded.processID.has_value());

    // Our own playback stream on the device: a bridge from another sink's monitor.
    platform::PulseAudioBridge ours(hardware.connection(), 1,
                                    {std::string(PrivatePulseServer::kPlainNullSink) + ".monitor", "",
                                     PrivatePulseServer::kHdmiMonitor, 48000, 2, ""});
    // The bridge uses the layer's own connection, so its playback stream carries this process's
    // ID. Being declared after hardware, it is also destroyed before the connection it refers to.
    ASSERT_EQ(ours.start(), 0);

    // A tap's exclusions are process objects, not PIDs, so the player's PID is translated first.
    AudioObjectID process = 0;
    const platform::AudioPropertyValue pid{*excluded.processID};
    ASSERT_EQ(platform::readProperty(hardware, platform::kAudioObjectSystemObject,
                                     platform::globalAddress(platform::kAudioPropertyTranslatePIDToProcessObject),
                                     &process, &pid),
              kAudioNoError);
    AudioObjectID tap = 0;
    ASSERT_EQ(hardware.createProcessTap(tapOn(PrivatePulseServer::kHdmiMonitor, {process}), &tap), kAudioNoError);
    const std::uint32_t tapSink = server_->sinkIndex(tapUID(hardware, tap));
    // Waiting for the other stream to move shows that the tap is at work; otherwise the streams
    // that stay would prove nothing.
    EXPECT_TRUE(eventually([&] { return sinkOf(other.index) == tapSink; }));

    // Ours made after the tap stays too.
    platform::PulseAudioBridge oursLater(hardware.connection(), 2,
                                         {std::string(PrivatePulseServer::kPlainNullSink) + ".monitor", "",
                                          PrivatePulseServer::kHdmiMonitor, 48000, 2, ""});
    ASSERT_EQ(oursLater.start(), 0);
    // A fixed wait, because polling for "still on the device" would succeed at once, before a
    // wrong move had time to happen.
    std::this_thread::sleep_for(300ms);  // time for the subscription to act, were it to
    const auto onDevice = watcher_.on(hdmi());
    const auto self = static_cast<std::uint32_t>(getpid());
    // Two, one from each bridge: the one started before the tap and the one started after it.
    EXPECT_EQ(std::count_if(onDevice.begin(), onDevice.end(), [&](const auto& s) { return s.processID == self; }), 2);
    EXPECT_EQ(sinkOf(excluded.index), hdmi());

    ours.stop();
    oursLater.stop();
    ASSERT_EQ(hardware.destroyProcessTap(tap), kAudioNoError);
    EXPECT_EQ(sinkOf(other.index), hdmi());
}

TEST_F(PulseTaps, NamesAreQuotedSoTheyCannotAddArguments) {
    // The tap's description is the device's, which the server hands us: a device named
    // to break out of its quotes.
    const std::string hostile = R"(Kelvane "x" it's \ sink_name=evil' device.class="y")";
    // PipeWire would show escapes as they are: there the quotes become look-alikes.
    const std::string shown = server_->onPipeWire() ? platform::pulseLiteralPropertyText(hostile) : hostile;
    const std::string monitor = "kelvane_test_hostile_monitor";
    // The description is wrapped twice: pulsePropertyValue makes it one value in the property
    // list, and pulsePropertyListArgument makes that list one module argument.
    const std::uint32_t module = server_->loadModule(
        "module-null-sink",
        "sink_name=" + monitor + " rate=48000 channels=2 sink_properties=" +
            platform::pulsePropertyListArgument("device.description=" + platform::pulsePropertyValue(shown)));
    PulseAudioHardware hardware;
    AudioObjectID tap = 0;
    ASSERT_EQ(hardware.createProcessTap(tapOn(monitor), &tap), kAudioNoError);
    const std::string listing = server_->pactl({"list", "sinks"});
    // Makes sure the device itself carries the odd name unchanged, without which the checks below
    // would mean little. The newline ends the match, so the tap's line, which goes on with "
    // (Kelvane)", cannot satisfy it.
    ASSERT_NE(listing.find("Description: " + shown + "\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Description: " + shown + " (Kelvane)\n"), std::string::npos) << listing;
    // The name starts with Kelvane "x", so an escape shown literally would read Kelvane \"x and be
    // found here.
    EXPECT_EQ(listing.find("Description: Kelvane \\"), std::string::npos) << listing;
    // A sink of this name would exist if the quote in the description had ended the argument and
    // let sink_name=evil through as one of its own.
    EXPECT_TRUE(sinkNamesStartingWith(*server_, "evil").empty());
    EXPECT_EQ(listing.find("device.class = \"y\""), std::string::npos);
    EXPECT_EQ(hardware.destroyProcessTap(tap), kAudioNoError);
    server_->unloadModule(module);
}

TEST_F(PulseTaps, RefusesDevicesThatAreMissingOrTapsThemselves) {
    PulseAudioHardware hardware;
    AudioObjectID tap = 0;
    EXPECT_EQ(hardware.createProcessTap(tapOn("no_such_sink"), &tap), platform::kAudioErrorBadObject);
    ASSERT_EQ(hardware.createProcessTap(tapOn(PrivatePulseServer::kHdmiMonitor), &tap), kAudioNoError);
    AudioObjectID tapOfTap = 0;
    // The first tap's UID is a real sink name, so this refusal is about the sink being a tap,
    // unlike the missing sink above.
    EXPECT_NE(hardware.createProcessTap(tapOn(tapUID(hardware, tap)), &tapOfTap), kAudioNoError);
    EXPECT_EQ(hardware.destroyProcessTap(tap), kAudioNoError);
    EXPECT_FALSE(hardware.hasProperty(tap, platform::globalAddress(platform::kAudioPropertyTapUID)));
}

TEST_F(PulseTaps, DestroyingTheLayerGivesEveryStreamBack) {
    std::vector<std::unique_ptr<BackgroundProcess>> players;
    const auto stream = playOn(PrivatePulseServer::kDisplayPortMonitor, players);
    {
        // The inner scope ends the layer while the player still runs, and destroyProcessTap is not
        // called, so the destructor alone has to return the stream.
        PulseAudioHardware hardware;
        AudioObjectID tap = 0;
        ASSERT_EQ(hardware.createProcessTap(tapOn(PrivatePulseServer::kDisplayPortMonitor), &tap), kAudioNoError);
        EXPECT_TRUE(eventually(
            [&] { return sinkOf(stream.index) != server_->sinkIndex(PrivatePulseServer::kDisplayPortMonitor); }));
    }
    EXPECT_EQ(sinkOf(stream.index), server_->sinkIndex(PrivatePulseServer::kDisplayPortMonitor));
}

TEST_F(PulseTaps, WhenTheDeviceGoesItsStreamsGoOnElsewhereAndNothingOfOursPlays) {
    // A monitor of its own, so that unplugging it leaves the standard ones.
    const std::string monitor = "kelvane_test_unplugged_hdmi";
    const std::uint32_t module = server_->loadModule(
        "module-null-sink",
        "sink_name=" + monitor +
            " rate=48000 channels=2 sink_properties='device.description=\"Test Unplugged Monitor\" "
            "device.bus=\"pci\" device.profile.name=\"hdmi-stereo\"'");
    std::vector<std::unique_ptr<BackgroundProcess>> players;
    const auto stream = playOn(monitor, players);

    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // it counts the bridge's stream
    AudioObjectID tap = 0;
    ASSERT_EQ(hardware.createProcessTap(tapOn(monitor), &tap), kAudioNoError);
    const std::string uid = tapUID(hardware, tap);
    AudioObjectID aggregate = 0;
    ASSERT_EQ(hardware.createAggregateDevice(aggregateFor(monitor, uid), &aggregate), kAudioNoError);
    platform::AudioDeviceIOProcID procID = nullptr;
    // Leaves the output buffer untouched, since the test looks at where streams are and not at
    // what they sound like.
    const auto silence = [](AudioObjectID, const platform::AudioTimeStamp*, const platform::AudioBufferList*,
                            const platform::AudioTimeStamp*, platform::AudioBufferList*,
                            const platform::AudioTimeStamp*, void*) -> platform::AudioStatus { return 0; };
    ASSERT_EQ(hardware.createIOProcID(aggregate, silence, nullptr, &procID), kAudioNoError);
    ASSERT_EQ(hardware.startDevice(aggregate, procID), kAudioNoError);
    const std::uint32_t tapSink = server_->sinkIndex(uid);
    ASSERT_TRUE(eventually([&] { return sinkOf(stream.index) == tapSink; }));
    const auto self = static_cast<std::uint32_t>(getpid());
    // Counts by process ID, which tells the bridge's playback from the tones, as those are played
    // by other processes.
    const auto ourStreams = [&] {
        const auto all = watcher_.all();
        return std::count_if(all.begin(), all.end(), [&](const auto& s) { return s.processID == self; });
    };
    ASSERT_EQ(ourStreams(), 1);  // the bridge's playback stream

    server_->unloadModule(module);
    // The stream plays on, on a real output; the tap and the bridge's streams are gone.
    ASSERT_TRUE(eventually([&] {
        // Read once, so both comparisons judge the same moment. The second one keeps a stream that
        // has vanished from passing as one that moved.
        const std::uint32_t sink = sinkOf(stream.index);
        return sink != tapSink && sink != PA_INVALID_INDEX;
    }));
    EXPECT_EQ(sinkOf(stream.index), server_->sinkIndex(server_->defaultSink()));
    EXPECT_TRUE(eventually([&] { return sinkNamesStartingWith(*server_, "kelvane_tap_").empty(); }));
    EXPECT_TRUE(eventually([&] { return ourStreams() == 0; }));
    // rfind with position 0 matches only at the start, so npos means that the default sink's name
    // does not begin with the tap prefix.
    EXPECT_EQ(server_->defaultSink().rfind("kelvane_tap_", 0), std::string::npos);

    // A stream that starts on the output later is not taken: the tap is gone.
    const auto later = playOn(PrivatePulseServer::kHdmiMonitor, players);
    std::this_thread::sleep_for(200ms);  // time for the subscription to act, were it to
    EXPECT_EQ(sinkOf(later.index), hdmi());

    // The session stops as usual.
    EXPECT_EQ(hardware.stopDevice(aggregate, procID), kAudioNoError);
    // Taken down in the reverse order of creation. Each call must still succeed although the
    // device and the tap's sink are gone.
    EXPECT_EQ(hardware.destroyIOProcID(aggregate, procID), kAudioNoError);
    EXPECT_EQ(hardware.destroyAggregateDevice(aggregate), kAudioNoError);
    EXPECT_EQ(hardware.destroyProcessTap(tap), kAudioNoError);
    // Destroying a tap that has lost its device must not move the stream again.
    EXPECT_EQ(sinkOf(stream.index), server_->sinkIndex(server_->defaultSink()));
}

}  // namespace
}  // namespace kelvane::testing
