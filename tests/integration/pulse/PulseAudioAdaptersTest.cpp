/*
 * Runs the output device provider and the volume controller against a private sound server and
 * compares their answers with what that server itself reports. Both adapters work through one
 * shared PulseSoundServer, while a separate PulseAudioHardware is asked directly for its property
 * errors. A test changes the server as another client would, lets the adapters catch up through a
 * change observer or by polling, then reads. Devices are identified by sink name, so a description
 * read earlier still addresses the same sink after the default changes or the server restarts. The
 * closing tests stop, freeze or leave out the server and put limits on how long the calls may
 * take.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "adapters/OutputDeviceProvider.h"
#include "adapters/DeviceVolumeController.h"
#include "platform/linux/PulseSoundServer.h"
#include "core/KelvaneError.h"
#include "fixtures/PrivatePulseServer.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseObjectIDs.h"

namespace kelvane {
namespace {

using namespace std::chrono_literals;
using platform::PulseAudioHardware;
using testing::PrivatePulseServer;
using Clock = std::chrono::steady_clock;

// Fixture with a fresh server and fresh clients for each test, so volumes, mutes and defaults set
// in one test do not reach the next.
class PulseAdapters : public ::testing::Test {
protected:
    // The observer settles `sound` when the server object reports a change, so a read that follows
    // is not answered from the state before it. The result is dropped because the tests judge by
    // what they read afterwards.
    PulseAdapters() {
        server.setChangeObserver([this] { (void)sound.settle(); });
    }
    // The observer captures `this` and uses `sound`, which is destroyed before `server` because
    // members go in reverse order of declaration. Clearing it first keeps the server from calling
    // into a dead object while it shuts down.
    ~PulseAdapters() override { server.setChangeObserver({}); }

    // A device's identity is its sink's name.
    std::string deviceID(const std::string& sink) { return sink; }
    // Throws instead of using ASSERT_TRUE, which only works in functions returning void.
    // GoogleTest reports the exception as a failure of the running test.
    AudioOutputDevice defaultDevice() {
        auto device = provider.defaultOutputDevice();
        if (!device) throw std::runtime_error("no default output device");
        return *device;
    }
    // Another client's change of the default reaches each client of
    // PipeWire's pulse server on its own time: sets `sink` as the default and
    // reads until ours sees what `seen` expects, or for five seconds; the last
    // read is the answer.
    std::optional<AudioOutputDevice> setDefaultAndRead(
        const std::string& sink, const std::function<bool(const std::optional<AudioOutputDevice>&)>& seen) {
        server.setDefaultSink(sink);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            const auto device = provider.defaultOutputDevice();
            // The read comes before the deadline check, so there is at least one read, and a late
            // match still counts. A timeout is not reported here: the caller gets the last device
            // read, matching or not, and has to check it.
            if (seen(device) || Clock::now() >= deadline) return device;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Waits for the sink to become the default, then reads once more and returns that. If the wait
    // ran out, this is still the old default, or an exception when there is none, so callers that
    // depend on the switch check the device they get.
    AudioOutputDevice useDefault(const std::string& sink) {
        (void)setDefaultAndRead(sink, [&](const auto& device) { return device && device->coreAudioUID == sink; });
        return defaultDevice();
    }

    // Order matters: the server has to run before the clients below are built, and `provider` and
    // `controller` hold on to `sound`, so it must be declared before them and outlive them.
    PrivatePulseServer server;
    PulseAudioHardware hardware;
    platform::PulseSoundServer sound;
    OutputDeviceProvider provider{sound};
    DeviceVolumeController controller{sound};
};

TEST_F(PulseAdapters, DescribesTheDefaultSinkAndSeesItChange) {
    // Compares the whole description at once, so a wrong value in one field is enough to fail. The
    // identity and the UID are both the sink's name.
    EXPECT_EQ(defaultDevice(), (AudioOutputDevice{.id = deviceID(PrivatePulseServer::kHdmiMonitor),
                                                  .name = "Test HDMI Monitor",
                                                  .transport = AudioTransport::hdmi,
                                                  .supportsNativeVolume = false,
                                                  .coreAudioUID = PrivatePulseServer::kHdmiMonitor}));

    const AudioOutputDevice headset = useDefault(PrivatePulseServer::kUsbHeadset);
    EXPECT_EQ(headset, (AudioOutputDevice{.id = deviceID(PrivatePulseServer::kUsbHeadset),
                                          .name = "Test USB Headset",
                                          .transport = AudioTransport::usb,
                                          .supportsNativeVolume = true,
                                          .coreAudioUID = PrivatePulseServer::kUsbHeadset}));
}

TEST_F(PulseAdapters, EachKindOfSinkMapsToItsTransportAndVolumeSupport) {
    // The other sinks in the table come with the server; a combined sink has to be made here, on
    // top of an existing null sink. The returned index is what unloads it at the end.
    const std::uint32_t combine =
        server.loadModule("module-combine-sink", "sink_name=kelvane_test_combined slaves=kelvane_test_null");
    struct Case {
        std::string sink;
        AudioTransport transport;
        bool supportsNativeVolume;
    };
    // HDMI and DisplayPort are the two transports expected to have no native volume. A sink whose
    // transport is unknown still has one.
    const Case cases[] = {
        {PrivatePulseServer::kHdmiMonitor, AudioTransport::hdmi, false},
        {PrivatePulseServer::kDisplayPortMonitor, AudioTransport::displayPort, false},
        {PrivatePulseServer::kBuiltInSpeakers, AudioTransport::builtIn, true},
        {PrivatePulseServer::kUsbHeadset, AudioTransport::usb, true},
        {PrivatePulseServer::kBluetoothSpeaker, AudioTransport::bluetooth, true},
        {PrivatePulseServer::kPlainNullSink, AudioTransport::unknown, true},
        {"kelvane_test_combined", AudioTransport::aggregate, true},
    };
    for (const auto& c : cases) {
        const auto device = useDefault(c.sink);
        EXPECT_EQ(device.transport, c.transport) << c.sink;
        EXPECT_EQ(device.supportsNativeVolume, c.supportsNativeVolume) << c.sink;
        EXPECT_EQ(device.coreAudioUID, c.sink);
    }
    server.unloadModule(combine);
}

TEST_F(PulseAdapters, SetVolumeIsWhatPactlSeesAndKeepsTheBalance) {
    const auto device = useDefault(PrivatePulseServer::kBuiltInSpeakers);
    controller.setVolume(VolumeSnapshot(0.5, true), device);
    // 65536 is 100 % on the server's scale, so a level of 0.5 gives 0.5 × 65536 = 32768 on both
    // channels.
    EXPECT_EQ(server.sinkVolumes(PrivatePulseServer::kBuiltInSpeakers), (std::vector<std::uint32_t>{32768, 32768}));
    EXPECT_TRUE(server.sinkMuted(PrivatePulseServer::kBuiltInSpeakers));

    server.setSinkVolume(PrivatePulseServer::kBuiltInSpeakers, "65536 32768");
    controller.setVolume(VolumeSnapshot(0.25, false), device);
    // The level goes to the loudest channel and the other keeps its ratio. From 65536 and 32768, a
    // level of 0.25 gives 16384 for the left and half of that, 8192, for the right.
    EXPECT_EQ(server.sinkVolumes(PrivatePulseServer::kBuiltInSpeakers), (std::vector<std::uint32_t>{16384, 8192}));
    EXPECT_FALSE(server.sinkMuted(PrivatePulseServer::kBuiltInSpeakers));
}

// An amplified sink reads as full scale; Volume Up there (full scale again)
// must not pull it down to 100 %, and Volume Down steps from 100 %.
TEST_F(PulseAdapters, VolumeUpNeverMakesAnAmplifiedSinkQuieter) {
    const auto device = useDefault(PrivatePulseServer::kBuiltInSpeakers);
    server.setSinkVolume(PrivatePulseServer::kBuiltInSpeakers, "98304 98304");  // 150 %
    controller.setVolume(VolumeSnapshot(1.0, false), device);
    EXPECT_EQ(server.sinkVolumes(PrivatePulseServer::kBuiltInSpeakers), (std::vector<std::uint32_t>{98304, 98304}));
    // Below full scale the level applies as usual, counted from 100 % and not from the amplified
    // 150 %: 0.9375 × 65536 = 61440. Counted from 98304 it would be 92160, still above 100 %.
    controller.setVolume(VolumeSnapshot(0.9375, false), device);
    EXPECT_EQ(server.sinkVolumes(PrivatePulseServer::kBuiltInSpeakers), (std::vector<std::uint32_t>{61440, 61440}));
}

TEST_F(PulseAdapters, ChangesMadeWithPactlAreSeenOnTheNextRead) {
    const auto device = useDefault(PrivatePulseServer::kBluetoothSpeaker);
    server.setSinkVolume(PrivatePulseServer::kBluetoothSpeaker, "19661");  // 30 %
    // 30 % of 65536 is 19660.8, which no whole step hits. 19661 reads back as about 0.300003,
    // hence the tolerance.
    EXPECT_NEAR(controller.readVolume(device).level, 0.3, 1e-4);
    EXPECT_FALSE(controller.readVolume(device).isMuted);

    server.setSinkMuted(PrivatePulseServer::kBluetoothSpeaker, true);
    server.setSinkVolume(PrivatePulseServer::kBluetoothSpeaker, "45000 65536");  // the loudest channel counts
    EXPECT_EQ(controller.readVolume(device), VolumeSnapshot(1.0, true));

    server.setSinkVolume(PrivatePulseServer::kBluetoothSpeaker, "150%");  // amplified reads as full scale
    // Only the level is compared, since the sink is still muted from the step above.
    EXPECT_EQ(controller.readVolume(device).level, 1.0);
}

TEST_F(PulseAdapters, MonitorWithoutHardwareVolumeHasNoVolumeToReadOrWrite) {
    const auto device = useDefault(PrivatePulseServer::kHdmiMonitor);
    EXPECT_THROW((void)controller.readVolume(device), KelvaneError);
    // EXPECT_THROW would check the type alone; catching the error by hand lets the test check its
    // kind too.
    try {
        controller.setVolume(VolumeSnapshot(0.5, false), device);
        FAIL() << "setVolume succeeded";
    } catch (const KelvaneError& error) {
        EXPECT_EQ(error.kind(), KelvaneError::Kind::unsupportedDevice);
    }
    // The refused write must not have touched the sink, which is still at 100 % on both channels.
    EXPECT_EQ(server.sinkVolumes(PrivatePulseServer::kHdmiMonitor), (std::vector<std::uint32_t>{65536, 65536}));
}

// A tunnel sink forwards its volume to the far side, so the server marks it
// as having hardware volume; dressed as HDMI it stands for a monitor whose
// volume the computer can set.
TEST_F(PulseAdapters, MonitorWithHardwareVolumeOffersItsVolume) {
    if (server.onPipeWire()) {
        // Its pulse server marks a sink as having hardware volume only when
        // the active route of the sink's device has a hardware volume control
        // (an ALSA mixer, Bluetooth absolute volume). Null sinks, loopbacks and
        // tunnels are nodes without a device: their volume is always software.
        // Nothing without sound hardware can stand in, so this is not a fault.
        GTEST_SKIP() << "PipeWire offers no sink with hardware volume without sound hardware";
    }
    // The tunnel leads back to a null sink on this same server, so no second server is needed. The
    // profile name in its properties is what makes it read as HDMI.
    const std::uint32_t tunnel =
        server.loadModule("module-tunnel-sink", "server=" + server.address() +
                                                    " sink=kelvane_test_null sink_name=kelvane_test_hw_hdmi"
                                                    " sink_properties=device.profile.name=hdmi-stereo");
    const auto device = useDefault("kelvane_test_hw_hdmi");
    EXPECT_EQ(device.transport, AudioTransport::hdmi);
    EXPECT_TRUE(device.supportsNativeVolume);
    controller.setVolume(VolumeSnapshot(0.5, false), device);
    EXPECT_EQ(server.sinkVolumes("kelvane_test_hw_hdmi"), (std::vector<std::uint32_t>{32768, 32768}));
    EXPECT_EQ(controller.readVolume(device), VolumeSnapshot(0.5, false));
    server.unloadModule(tunnel);
}

TEST_F(PulseAdapters, TapSinkAsDefaultReadsAsTheDeviceItTaps) {
    const std::uint32_t tap = server.loadModule(
        "module-null-sink", "sink_name=kelvane_test_tap sink_properties=kelvane.tap.device=kelvane_test_usb_headset");
    // The headset was not the default before, so seeing it here can only come from following the
    // tap's property to the sink it names.
    const auto tapped = setDefaultAndRead("kelvane_test_tap", [](const auto& device) {
        return device && device->coreAudioUID == PrivatePulseServer::kUsbHeadset;
    });
    ASSERT_TRUE(tapped.has_value());
    EXPECT_EQ(tapped->coreAudioUID, PrivatePulseServer::kUsbHeadset);

    const std::uint32_t orphan = server.loadModule(
        "module-null-sink", "sink_name=kelvane_test_orphan_tap sink_properties=kelvane.tap.device=no_such_sink");
    // A tap whose property names a sink that does not exist gives no device, rather than the tap
    // itself. The previous default read as the headset, so an empty answer is not a leftover of
    // it.
    EXPECT_EQ(setDefaultAndRead("kelvane_test_orphan_tap", [](const auto& device) { return !device.has_value(); }),
              std::nullopt);
    server.unloadModule(orphan);
    server.unloadModule(tap);
}

TEST_F(PulseAdapters, LayerAnswersOnlyTheMainVolumeElementAndChecksKindsAndObjects) {
    using namespace platform;
    const AudioObjectID speakers = hardware.deviceID(PrivatePulseServer::kBuiltInSpeakers);
    // Elements 1 and 2 stand for single channels. The property is refused there both when asked
    // about and when read, so callers cannot set channels apart from each other.
    for (std::uint32_t element : {1u, 2u}) {
        const AudioPropertyAddress channel{kAudioPropertyVolumeScalar, kAudioScopeOutput, element};
        EXPECT_FALSE(hardware.hasProperty(speakers, channel)) << element;
        AudioPropertyValue value;
        EXPECT_NE(hardware.getPropertyData(speakers, channel, nullptr, &value), kAudioNoError) << element;
    }
    const AudioPropertyAddress volume{kAudioPropertyVolumeScalar, kAudioScopeOutput, kAudioElementMain};
    // The volume is not an unsigned integer, so a value of that type is turned down by its kind
    // before its amount matters.
    EXPECT_EQ(hardware.setPropertyData(speakers, volume, std::uint32_t{1}), kAudioErrorBadPropertySize);
    // Starts as true so that the check below passes only if the call really writes false.
    bool settable = true;
    EXPECT_EQ(hardware.isPropertySettable(speakers, globalAddress(kAudioPropertyName), &settable), kAudioNoError);
    EXPECT_FALSE(settable);
    EXPECT_EQ(hardware.setPropertyData(speakers, globalAddress(kAudioPropertyName), std::string("x")),
              kAudioErrorIllegalOperation);

    const AudioObjectID missing = kPulseFirstNonDeviceID - 1;  // never given
    AudioPropertyValue value;
    EXPECT_EQ(hardware.getPropertyData(missing, globalAddress(kAudioPropertyName), nullptr, &value),
              kAudioErrorBadObject);
    EXPECT_FALSE(hardware.hasProperty(missing, volume));
}

TEST_F(PulseAdapters, ReconnectsAfterTheServerWasStoppedAndStartedAgain) {
    const auto speakers = useDefault(PrivatePulseServer::kBuiltInSpeakers);
    EXPECT_NO_THROW((void)controller.readVolume(speakers));
    // The speakers stay in use below although they are no longer the default: volume calls go by
    // the device passed in, not by the current default.
    server.setDefaultSink(PrivatePulseServer::kHdmiMonitor);  // what the restarted server starts with
    const auto before = defaultDevice();
    server.stop();

    const auto started = Clock::now();
    EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt);
    EXPECT_THROW((void)controller.readVolume(speakers), KelvaneError);
    EXPECT_THROW(controller.setVolume(VolumeSnapshot(0.5, false), speakers), KelvaneError);
    // One limit covers all three calls together, so none of them may sit waiting for a server that
    // is gone.
    EXPECT_LT(Clock::now() - started, 500ms);

    server.start();
    std::optional<AudioOutputDevice> after;
    const auto deadline = Clock::now() + 5s;
    // Reconnecting takes a while after the server is up, so the provider is asked every 50 ms for
    // up to 5 s. If no device turns up, `after` stays empty and the comparison below fails.
    while (!after && Clock::now() < deadline) {
        after = provider.defaultOutputDevice();
        if (!after) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(after, before);
    EXPECT_NO_THROW((void)controller.readVolume(speakers));
}

// A server that stops answering keeps its connection: reads answer from the
// table at once, and each write costs one bounded wait and fails.
TEST_F(PulseAdapters, ServerThatStopsAnsweringCostsOneBoundedWaitPerCall) {
    const auto speakers = useDefault(PrivatePulseServer::kBuiltInSpeakers);
    server.freeze();
    for (int call = 0; call < 3; ++call) {
        // The clock restarts in each round, so a wait that grows from call to call would show
        // instead of being averaged away.
        const auto started = Clock::now();
        EXPECT_EQ(provider.defaultOutputDevice(), speakers) << call;
        EXPECT_THROW(controller.setVolume(VolumeSnapshot(0.5, false), speakers), KelvaneError) << call;
        // One operation bound (0.5 s), with room for a loaded machine.
        EXPECT_LT(Clock::now() - started, 1200ms) << call;
    }
    server.thaw();
    std::optional<AudioOutputDevice> after;
    const auto deadline = Clock::now() + 5s;
    while (!after && Clock::now() < deadline) {
        after = provider.defaultOutputDevice();
        if (!after) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(after, speakers);
    // The same write that failed while the server was frozen has to succeed now, which shows that
    // the timeouts did not leave the controller unusable.
    EXPECT_NO_THROW(controller.setVolume(VolumeSnapshot(0.5, false), speakers));
}

// Without any server every call fails at once, and the provider has no device.
TEST(PulseWithoutServer, ReadsFailQuicklyAndThereIsNoDevice) {
    const char* saved = std::getenv("PULSE_SERVER");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards `saved`
    // only tells whether the variable was set at all.
    const std::string previous = saved ? saved : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/kelvane/native", 1);
    {
        PulseAudioHardware hardware;
        platform::PulseSoundServer sound;
        OutputDeviceProvider provider(sound);
        DeviceVolumeController controller(sound);
        // Built by hand because the provider has no device to give here; the sink name is the only
        // field filled in.
        AudioOutputDevice device;
        device.id = PrivatePulseServer::kHdmiMonitor;

        const auto started = Clock::now();
        EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt);
        platform::AudioPropertyValue value;
        EXPECT_EQ(hardware.getPropertyData(platform::kAudioObjectSystemObject,
                                           platform::globalAddress(platform::kAudioPropertyDefaultOutputDevice),
                                           nullptr, &value),
                  platform::kAudioErrorNotRunning);
        EXPECT_THROW((void)controller.readVolume(device), KelvaneError);
        EXPECT_LT(Clock::now() - started, 500ms);
    }
    // Runs after the clients in the inner block are gone. A variable that was not set before is
    // removed again rather than left empty, so later tests in this process find the environment as
    // it was.
    if (saved) {
        setenv("PULSE_SERVER", previous.c_str(), 1);
    } else {
        unsetenv("PULSE_SERVER");
    }
}

}  // namespace
}  // namespace kelvane
