/*
 * Checks the rules that turn sound server data into the values of the audio layer: a sink's
 * transport, whether it exposes a volume, which sink a tap names, channel volumes to and from one
 * scalar, and error codes. Two helpers build the sink records in memory and the tests compare
 * plain return values, so no server has to run. PulseAudio volumes count 65536 as full scale, and
 * the volume tests rest on that.
 */
#include <gtest/gtest.h>

#include <pulse/def.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/linux/PulseAudioStatus.h"
#include "platform/linux/PulseSinkClassification.h"
#include "platform/linux/PulseVolume.h"

namespace kelvane::platform {
namespace {

// The defaults describe an ALSA card sink with software volume, so a case names only what differs
// from that.
PulseSinkRecord sink(std::map<std::string, std::string> properties, std::string port = "",
                     std::string driver = "module-alsa-card.c", bool hardwareVolume = false) {
    PulseSinkRecord record;
    record.name = "sink";
    record.properties = std::move(properties);
    record.activePortName = std::move(port);
    record.driver = std::move(driver);
    record.hardwareVolume = hardwareVolume;
    return record;
}

// Driver and owner module are set apart because both count: with "PipeWire" as the driver,
// module-combine-sink still gives aggregate and module-null-sink gives unknown.
PulseSinkRecord ownedBy(PulseSinkRecord record, std::string module) {
    record.ownerModuleName = std::move(module);
    return record;
}

struct TransportCase {
    const char* label;
    PulseSinkRecord sink;
    PulseSinkTransport transport;
};

TEST(PulseSinkTransport, ClassifiesBySinkPropertiesDriverAndPort) {
    using T = PulseSinkTransport;
    // Some cases hold clues that disagree and so fix which one wins: an HDMI port beats a USB bus,
    // and an HDMI or DP port beats PCI, which with an analog profile means built-in. The profile
    // a2dp_sink contains the letters "dp" yet must give bluetooth, so a loose search for them
    // would break it.
    const TransportCase cases[] = {
        {"null sink", sink({}, "", "module-null-sink.c"), T::unknown},
        {"HDMI profile on PCI", sink({{"device.bus", "pci"}, {"device.profile.name", "hdmi-stereo-extra1"}}),
         T::hdmi},
        {"HDMI port only", sink({}, "hdmi-output-0"), T::hdmi},
        {"UCM HDMI port", sink({{"device.bus", "pci"}}, "[Out] HDMI1"), T::hdmi},
        {"UCM DP port", sink({{"device.bus", "pci"}}, "[Out] DP1"), T::displayPort},
        {"DisplayPort profile", sink({{"device.profile.name", "DisplayPort-Stereo"}}), T::displayPort},
        {"USB dock with HDMI", sink({{"device.bus", "usb"}}, "hdmi-output-0"), T::hdmi},
        {"A2DP is not DP",
         sink({{"device.bus", "bluetooth"}, {"device.profile.name", "a2dp_sink"}}, "", "module-bluez5-device.c"),
         T::bluetooth},
        {"PipeWire bluez api", sink({{"device.api", "bluez5"}}, "", "PipeWire"), T::bluetooth},
        {"USB", sink({{"device.bus", "usb"}, {"device.profile.name", "analog-stereo"}}), T::usb},
        {"RAOP driver", sink({}, "", "module-raop-sink.c"), T::airPlay},
        {"RAOP properties", sink({{"raop.ip", "192.168.1.9"}}, "", "PipeWire"), T::airPlay},
        {"combine driver", sink({{"device.class", "filter"}}, "", "module-combine-sink.c"), T::aggregate},
        {"combine property", sink({{"combine.slaves", "a,b"}}, "", "PipeWire"), T::aggregate},
        {"combine module on PipeWire", ownedBy(sink({}, "", "PipeWire"), "module-combine-sink"), T::aggregate},
        {"null sink module on PipeWire", ownedBy(sink({}, "", "PipeWire"), "module-null-sink"), T::unknown},
        {"PCI analog", sink({{"device.bus", "pci"}, {"device.profile.name", "analog-stereo"}}), T::builtIn},
        {"internal form factor", sink({{"device.form_factor", "internal"}}), T::builtIn},
        {"other bus", sink({{"device.bus", "firewire"}}), T::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(pulseSinkTransport(c.sink), c.transport) << c.label;
}

TEST(PulseSinkVolume, ExposedUnlessAMonitorWithoutHardwareVolume) {
    struct Case {
        const char* label;
        PulseSinkRecord sink;
        bool exposed;
    };
    // A volume is hidden where two things meet: the sink is HDMI or DisplayPort, and its volume is
    // done in software. The "x" only fills the driver argument, so that the hardware flag after it
    // can be set.
    const Case cases[] = {
        {"HDMI, software volume", sink({{"device.profile.name", "hdmi-stereo"}}), false},
        {"DisplayPort, software volume", sink({}, "[Out] DP2"), false},
        {"HDMI, hardware volume", sink({{"device.profile.name", "hdmi-stereo"}}, "", "x", true), true},
        {"USB, software volume", sink({{"device.bus", "usb"}}), true},
        {"null sink", sink({}, "", "module-null-sink.c"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(pulseSinkExposesVolume(c.sink), c.exposed) << c.label;
}

TEST(PulseTapSink, NamesTheTappedSinkOnlyWhenMarked) {
    EXPECT_EQ(pulseTappedSinkName(sink({{kPulseTapDeviceProperty, "alsa_output.hdmi"}})), "alsa_output.hdmi");
    EXPECT_EQ(pulseTappedSinkName(sink({{kPulseTapDeviceProperty, ""}})), std::nullopt);
    EXPECT_EQ(pulseTappedSinkName(sink({{"device.bus", "pci"}})), std::nullopt);
}

// The loudest channel is divided by 65536, so {16384, 32768} gives 0.5. There is no cap: an
// amplified 98304 gives 1.5.
TEST(PulseVolume, ScalarIsTheLoudestChannel) {
    EXPECT_EQ(pulseVolumeScalar({}), 0.0f);
    EXPECT_EQ(pulseVolumeScalar({65536, 32768}), 1.0f);
    EXPECT_EQ(pulseVolumeScalar({16384, 32768}), 0.5f);
    EXPECT_EQ(pulseVolumeScalar({98304}), 1.5f);
}

TEST(PulseVolume, ScalingKeepsTheBalanceAndClamps) {
    struct Case {
        const char* label;
        std::vector<std::uint32_t> before;
        float scalar;
        std::vector<std::uint32_t> after;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels keep their ratio to the loudest one, which moves to the wanted level. For {98304,
    // 49152} at 0.5 that level is 32768, a third of 98304, so the other channel becomes 49152 / 3
    // = 16384. Silent channels have no ratio to keep, so each gets the wanted level itself.
    const Case cases[] = {
        {"halved, balance kept", {65536, 32768}, 0.5f, {32768, 16384}},
        {"full scale leaves an amplified sink as it is", {98304, 98304}, 1.0f, {98304, 98304}},
        {"above 1 leaves an amplified sink as it is", {98304, 65536}, 1.2f, {98304, 65536}},
        {"lowered from amplified", {98304, 49152}, 0.5f, {32768, 16384}},
        {"all silent comes back equal", {0, 0}, 0.5f, {32768, 32768}},
        {"above 1 is clamped", {32768, 32768}, 1.2f, {65536, 65536}},
        {"negative is silence", {65536, 65536}, -0.5f, {0, 0}},
        {"NaN is silence", {65536, 65536}, nan, {0, 0}},
        {"no channels", {}, 0.5f, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(pulseScaledVolumes(c.before, c.scalar), c.after) << c.label;
}

// A refused connection and a timeout share one status, so a caller cannot tell them apart by it.
TEST(PulseAudioStatus, MapsServerErrorsToLayerStatuses) {
    EXPECT_EQ(audioStatusFromPulseError(PA_OK), kAudioNoError);
    EXPECT_EQ(audioStatusFromPulseError(PA_ERR_CONNECTIONREFUSED), kAudioErrorNotRunning);
    EXPECT_EQ(audioStatusFromPulseError(PA_ERR_TIMEOUT), kAudioErrorNotRunning);
    EXPECT_EQ(audioStatusFromPulseError(PA_ERR_NOENTITY), kAudioErrorBadObject);
    EXPECT_EQ(audioStatusFromPulseError(PA_ERR_ACCESS), kAudioErrorNotPermitted);
    EXPECT_EQ(audioStatusFromPulseError(PA_ERR_IO), kAudioErrorUnspecified);
}

}  // namespace
}  // namespace kelvane::platform
