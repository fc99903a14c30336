/*
 * Checks the two adapters that sit on the sound server: one describes the default sink as an
 * output device, the other reads and sets a sink's volume and mute. Both work on the same fake
 * server, and the device id that the first hands out is the sink name by which the second finds
 * its sink. Tests arrange sinks on the server, call an adapter, then look at the result, the
 * recorded writes or the stored sink. Failure cases cover missing sinks, an unreachable server and
 * refused writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/DeviceVolumeController.h"
#include "adapters/OutputDeviceProvider.h"
#include "core/KelvaneError.h"
#include "platform/fake/FakeSoundServer.h"

namespace kelvane {
namespace {

using namespace platform;
using Write = FakeSoundServer::Write;

// The base sink for most tests, which change a copy where they need something else. Its name is
// fixed, so loops that add it again rely on the newest one answering to that name.
SoundServerSink speakers(float volume = 0.5f, bool muted = false) {
    return {.name = "alsa_output.pci-0000_00_1f.3.analog-stereo",
            .description = "Built-in Audio Analog Stereo",
            .volume = volume,
            .muted = muted,
            .hardwareVolume = true,
            .activePort = "analog-output-speaker",
            .formFactor = "internal",
            .cardBus = "pci",
            .transport = SinkTransport::builtIn};
}

// Fills in little more than the id, because that is what the controller uses to find the sink.
AudioOutputDevice deviceNamed(std::string name) {
    AudioOutputDevice device;
    device.id = std::move(name);
    device.name = "Output";
    return device;
}

// A snapshot as a caller may hand it over, without the constructor's clamp.
VolumeSnapshot rawSnapshot(double level, bool muted) {
    VolumeSnapshot snapshot;
    snapshot.level = level;
    snapshot.isMuted = muted;
    return snapshot;
}

// Hands back the kind of the KelvaneError that the call throws. Exceptions of other types are not
// caught here and end the test.
KelvaneError::Kind errorKind(const std::function<void()>& call) {
    try {
        call();
    } catch (const KelvaneError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no KelvaneError";
    // Reached only after the failure is recorded; the function just needs some value to return.
    return KelvaneError::Kind::commandFailed;
}

class AudioAdapters : public ::testing::Test {
protected:
    FakeSoundServer server;
    OutputDeviceProvider provider{server};
    DeviceVolumeController controller{server};
    // Taken from speakers() so that lookups by name cannot drift from the sink the tests add.
    const std::string name = speakers().name;
};

// --- Device provider

TEST_F(AudioAdapters, TheDefaultSinkIsTheDeviceNamedByItsSinkName) {
    // hardwareVolume is not set here, which is why the HDMI device below has no native volume.
    server.addSink({.name = "alsa_output.pci-0000_01_00.1.hdmi-stereo",
                    .description = "LG HDR 4K",
                    .volume = 1.0f,
                    .transport = SinkTransport::hdmi,
                    .monitorName = "LG HDR 4K"});
    server.setDefaultSink("alsa_output.pci-0000_01_00.1.hdmi-stereo");
    EXPECT_EQ(provider.defaultOutputDevice(),
              (AudioOutputDevice{.id = "alsa_output.pci-0000_01_00.1.hdmi-stereo",
                                 .name = "LG HDR 4K",
                                 .transport = AudioTransport::hdmi,
                                 .supportsNativeVolume = false,
                                 .coreAudioUID = "alsa_output.pci-0000_01_00.1.hdmi-stereo"}));

    // A sink without a description still yields a device, with a placeholder as its name.
    SoundServerSink unnamed = speakers();
    unnamed.description.clear();
    server.addSink(unnamed);
    server.setDefaultSink(unnamed.name);
    EXPECT_EQ(provider.defaultOutputDevice()->name, "Unknown Output");
}

TEST_F(AudioAdapters, NoDeviceWithoutADefaultOrAServer) {
    server.addSink(speakers());
    EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt) << "no default";
    // A default can name a sink that the server does not have; that counts as no device, not as an
    // error.
    server.setDefaultSink("gone");
    EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt) << "default not there";
    server.setDefaultSink(name);
    // The default is valid by now, so only the lost server can explain the empty result.
    server.setReachable(false);
    EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt) << "server away";
}

TEST_F(AudioAdapters, TransportsMapAndHDMIOrDisplayPortNeedAHardwareVolume) {
    struct Case {
        SinkTransport sink;
        bool hardwareVolume;
        AudioTransport transport;
        bool supportsNativeVolume;
    };
    // HDMI and DisplayPort follow the sink's hardwareVolume flag, while the other transports
    // support native volume even with the flag false.
    const Case cases[] = {
        {SinkTransport::builtIn, false, AudioTransport::builtIn, true},
        {SinkTransport::bluetooth, false, AudioTransport::bluetooth, true},
        {SinkTransport::usb, false, AudioTransport::usb, true},
        {SinkTransport::hdmi, false, AudioTransport::hdmi, false},
        {SinkTransport::hdmi, true, AudioTransport::hdmi, true},
        {SinkTransport::displayPort, false, AudioTransport::displayPort, false},
        {SinkTransport::displayPort, true, AudioTransport::displayPort, true},
        {SinkTransport::airPlay, false, AudioTransport::airPlay, true},
        {SinkTransport::aggregate, false, AudioTransport::aggregate, true},
        {SinkTransport::unknown, false, AudioTransport::unknown, true},
    };
    for (const auto& c : cases) {
        SoundServerSink sink = speakers();
        sink.transport = c.sink;
        sink.hardwareVolume = c.hardwareVolume;
        // The mapping needs only the sink, so no server is involved.
        const auto device = OutputDeviceProvider::deviceOf(sink);
        EXPECT_EQ(device.transport, c.transport) << static_cast<int>(c.sink);
        EXPECT_EQ(device.supportsNativeVolume, c.supportsNativeVolume)
            << static_cast<int>(c.sink) << c.hardwareVolume;
    }
}

// --- System volume controller

TEST_F(AudioAdapters, ReadsTheSinksVolumeAndMuteClamped) {
    struct Case {
        float volume;
        bool muted;
        VolumeSnapshot read;
    };
    // The sink holds floats and the snapshot doubles. Widening 0.7f does not give exactly 0.7, so
    // the expected levels go through the same cast. NaN reads as 0 without being muted.
    const Case cases[] = {
        {0.7f, false, VolumeSnapshot(static_cast<double>(0.7f), false)},
        {0.3f, true, VolumeSnapshot(static_cast<double>(0.3f), true)},
        {1.5f, false, VolumeSnapshot(1.0, false)},  // amplified reads as full scale
        {NAN, false, VolumeSnapshot(0.0, false)},
    };
    for (const auto& c : cases) {
        server.addSink(speakers(c.volume, c.muted));
        EXPECT_EQ(controller.readVolume(deviceNamed(name)), c.read) << c.volume;
    }
}

TEST_F(AudioAdapters, ASinkThatIsGoneOrHasNoVolumeIsUnsupported) {
    // This sink exists but is HDMI without a hardware volume, so it must be refused just like a
    // missing one.
    SoundServerSink monitor = speakers();
    monitor.name = "hdmi";
    monitor.transport = SinkTransport::hdmi;
    monitor.hardwareVolume = false;
    server.addSink(monitor);
    server.addSink(speakers());
    for (const std::string id : {"hdmi", "gone", ""}) {
        // Cleared for each id so that the check below proves the refusal came before any write.
        server.clearWrites();
        EXPECT_EQ(errorKind([&] { (void)controller.readVolume(deviceNamed(id)); }),
                  KelvaneError::Kind::unsupportedDevice)
            << id;
        EXPECT_EQ(errorKind([&] { controller.setVolume(VolumeSnapshot(0.5, false), deviceNamed(id)); }),
                  KelvaneError::Kind::unsupportedDevice)
            << id;
        EXPECT_TRUE(server.writes().empty()) << id;
    }
    // The built-in sink is still registered and has a volume, so the error comes from the
    // unreachable server alone.
    server.setReachable(false);
    EXPECT_EQ(errorKind([&] { (void)controller.readVolume(deviceNamed(name)); }),
              KelvaneError::Kind::unsupportedDevice);
}

// One write for the level; the mute only when it changes.
TEST_F(AudioAdapters, SetVolumeWritesTheLevelAndTheMuteOnlyWhenItChanges) {
    struct Case {
        const char* label;
        bool mutedBefore;
        VolumeSnapshot set;
        std::vector<Write> writes;
    };
    // The levels are sums of powers of two, such as 0.5625 = 1/2 + 1/16, so they convert to float
    // exactly and can be compared for equality. Each write carries either a volume or a mute, with
    // the level first.
    const Case cases[] = {
        {"volume up", false, VolumeSnapshot(0.5625, false), {{.sink = "", .volume = 0.5625f}}},
        {"mute", false, VolumeSnapshot(0.5, true), {{.sink = "", .volume = 0.5f}, {.sink = "", .muted = true}}},
        {"unmute", true, VolumeSnapshot(0.5, false), {{.sink = "", .volume = 0.5f}, {.sink = "", .muted = false}}},
        {"level while muted", true, VolumeSnapshot(0.25, true), {{.sink = "", .volume = 0.25f}}},
    };
    for (const auto& c : cases) {
        server.addSink(speakers(0.5f, c.mutedBefore));
        // Drops the writes of the case before, so the list compared below belongs to this call.
        server.clearWrites();
        controller.setVolume(c.set, deviceNamed(name));
        auto expected = c.writes;
        // The table leaves the sink name blank; it is filled in here because each write must name
        // its sink.
        for (auto& write : expected) write.sink = name;
        EXPECT_EQ(server.writes(), expected) << c.label;
        EXPECT_EQ(server.stored(name)->muted, c.set.isMuted) << c.label;
    }
}

TEST_F(AudioAdapters, SetVolumeClampsTheLevelItWrites) {
    struct Case {
        double level;
        float written;
    };
    // Out of range levels are clamped to 0 and 1 before they reach the server, and NaN becomes 0.
    const Case cases[] = {{0.25, 0.25f}, {1.7, 1.0f}, {-1.0, 0.0f}, {std::nan(""), 0.0f}};
    for (const auto& c : cases) {
        server.addSink(speakers());
        controller.setVolume(rawSnapshot(c.level, false), deviceNamed(name));
        EXPECT_EQ(server.stored(name)->volume, c.written) << c.level;
    }
}

TEST_F(AudioAdapters, RefusedLevelFailsWithTheServersWordsAndLeavesTheMute) {
    struct Case {
        AudioStatus status;
        const char* message;
    };
    // The status chosen here decides the wording at the end of the message, so two of them show
    // that it is not a fixed text.
    for (const Case& c : {Case{kAudioErrorUnspecified, "Sound server volume set failed: Unknown error."},
                          Case{kAudioErrorNotPermitted, "Sound server volume set failed: Access denied."}}) {
        server.addSink(speakers());
        server.failVolumeWrites(c.status);
        try {
            // Asks for a new level and a mute together, so the checks below can tell whether
            // either one got through.
            controller.setVolume(VolumeSnapshot(0.25, true), deviceNamed(name));
            ADD_FAILURE() << "no error for status " << c.status;
        } catch (const KelvaneError& error) {
            EXPECT_EQ(error, KelvaneError::commandFailed(c.message));
        }
        // Still the level that speakers() starts with, not the requested 0.25.
        EXPECT_EQ(server.stored(name)->volume, 0.5f);
        EXPECT_FALSE(server.stored(name)->muted) << "no mute after a refused level";
    }
}

TEST_F(AudioAdapters, RefusedMuteIsNotReported) {
    server.addSink(speakers());
    // Only mute writes are refused, so the level written before it still takes effect.
    server.failMuteWrites(kAudioErrorUnspecified);
    EXPECT_NO_THROW(controller.setVolume(VolumeSnapshot(0.7, true), deviceNamed(name)));
    EXPECT_EQ(server.stored(name)->volume, 0.7f);
    // The sink stays audible although a mute was asked for, and the caller gets no error about it.
    EXPECT_FALSE(server.stored(name)->muted);
}

}  // namespace
}  // namespace kelvane
