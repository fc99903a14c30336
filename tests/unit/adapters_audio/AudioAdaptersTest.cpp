/*
 * Exercises the audio adapters on fake hardware: OutputDeviceProvider describes the default
 * output, and DeviceVolumeController reads and writes its volume. Both work on properties
 * addressed by selector, scope and element, where element 0 is the main volume and 1 and 2 are
 * channels. A read averages the elements that answer, while a write goes to each settable element
 * and then to mute. The tests prepare properties, inject failures per call or per property, and
 * inspect the stored values and the call log. The adapters and the test share one fake, so the
 * order of setup, clearing the log and the call matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "adapters/OutputDeviceProvider.h"
#include "adapters/DeviceVolumeController.h"
#include "core/KelvaneError.h"
#include "platform/AudioTransportType.h"
#include "platform/fake/FakeAudioHardware.h"

namespace kelvane {
namespace {

using namespace platform;

// The controller receives device IDs as text, so the tests pass "42" to reach this device.
constexpr AudioObjectID kDevice = 42;
const AudioPropertyAddress kMute{kAudioPropertyMute, kAudioScopeOutput, kAudioElementMain};
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The same selector and scope serve for main and channels, with only the element differing.
AudioPropertyAddress volumeAt(std::uint32_t element) {
    return {kAudioPropertyVolumeScalar, kAudioScopeOutput, element};
}

// The tests of the volume controller vary just the ID, which is what it uses to find the hardware
// object.
AudioOutputDevice deviceWithID(std::string id) {
    AudioOutputDevice device;
    device.id = std::move(id);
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

// Runs the call and returns the kind of the KelvaneError it throws. Exceptions of other types pass
// through to the test framework.
KelvaneError::Kind errorKind(const std::function<void()>& call) {
    try {
        call();
    } catch (const KelvaneError& error) {
        return error.kind();
    }
    // ADD_FAILURE is used because FAIL contains a bare return, which a function with a result
    // cannot have. The value returned next differs from the unsupportedDevice that the callers
    // expect, so their comparison fails as well.
    ADD_FAILURE() << "no KelvaneError";
    return KelvaneError::Kind::commandFailed;
}

// Picks the writes out of the call log in the order they were made, which lets a test check that
// mute comes last.
std::vector<AudioPropertyAddress> writes(const FakeAudioHardware& hardware) {
    std::vector<AudioPropertyAddress> addresses;
    for (const auto& record : hardware.calls()) {
        if (record.call == FakeAudioCall::setPropertyData) addresses.push_back(record.address);
    }
    return addresses;
}

class AudioAdapters : public ::testing::Test {
protected:
    // A device with volume on `elements` (each settable when `settable`) and a settable mute.
    void addVolumeDevice(const std::vector<std::pair<std::uint32_t, float>>& elements, bool settable = true) {
        // Tests also call this again in the middle of a run to put the volumes back to their
        // starting values.
        hardware.addDevice(kDevice, "Speakers", "uid-42", kAudioTransportUSB);
        for (const auto& [element, value] : elements) hardware.setProperty(kDevice, volumeAt(element), value, settable);
        // Mute stays settable even when the volume elements are not, so a test can tell that an
        // untouched mute was left alone on purpose.
        hardware.setProperty(kDevice, kMute, std::uint32_t{0}, true);
    }
    std::optional<float> volume(std::uint32_t element) const {
        const auto value = hardware.property(kDevice, volumeAt(element));
        // A missing property and one holding another type both give nullopt, so comparing with a
        // number fails instead of throwing.
        if (!value || !std::holds_alternative<float>(*value)) return std::nullopt;
        return std::get<float>(*value);
    }
    std::optional<std::uint32_t> mute() const {
        const auto value = hardware.property(kDevice, kMute);
        if (!value || !std::holds_alternative<std::uint32_t>(*value)) return std::nullopt;
        return std::get<std::uint32_t>(*value);
    }

    // Must stay above the provider and the controller, which are initialised with it.
    FakeAudioHardware hardware;
    OutputDeviceProvider provider{hardware};
    DeviceVolumeController controller{hardware};
};

// --- Device provider

TEST_F(AudioAdapters, DescribesTheDefaultOutputDevice) {
    hardware.addDevice(73, "LG HDR 4K", "uid-73", kAudioTransportHDMI);
    // One volume element is enough for supportsNativeVolume to be true in the description below.
    hardware.setProperty(73, volumeAt(0), 0.5f, true);
    hardware.setDefaultOutputDevice(73);
    EXPECT_EQ(provider.defaultOutputDevice(), (AudioOutputDevice{.id = "73",
                                                                 .name = "LG HDR 4K",
                                                                 .transport = AudioTransport::hdmi,
                                                                 .supportsNativeVolume = true,
                                                                 .coreAudioUID = "uid-73"}));
}

TEST_F(AudioAdapters, NoDefaultDeviceWhenTheReadFailsOrNamesNone) {
    hardware.addDevice(73, "LG HDR 4K", "uid-73", kAudioTransportHDMI);
    // The device exists at this point, but nothing has named it as the default.
    EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt) << "property absent";

    hardware.setDefaultOutputDevice(0);
    EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt) << "ID 0";

    // A valid default is put back first, so that the failing read on the system object is the only
    // reason left for an empty result.
    hardware.setDefaultOutputDevice(73);
    hardware.failOn(FakeAudioCall::getPropertyData, kAudioObjectSystemObject, kAudioErrorNotRunning);
    EXPECT_EQ(provider.defaultOutputDevice(), std::nullopt) << "read fails";
}

TEST_F(AudioAdapters, UnreadableNameUIDAndTransportStillDescribeTheDevice) {
    struct Case {
        const char* label;
        std::function<void(FakeAudioHardware&)> setUp;
    };
    // The three groups cover a read that fails, a value that is empty or absent, and a value of
    // the wrong type. They all end in the same fallbacks: the name "Unknown Output", an unknown
    // transport and no UID.
    const Case cases[] = {
        {"reads fail",
         [](FakeAudioHardware& fake) {
             for (auto selector : {kAudioPropertyName, kAudioPropertyDeviceUID, kAudioPropertyTransportType}) {
                 // The failure is limited to these properties of device 7, so finding the default
                 // device still works.
                 fake.failProperty(FakeAudioCall::getPropertyData, 7, globalAddress(selector),
                                   kAudioErrorUnspecified);
             }
         }},
        {"empty texts, no transport",
         [](FakeAudioHardware& fake) {
             fake.setProperty(7, globalAddress(kAudioPropertyName), std::string());
             fake.setProperty(7, globalAddress(kAudioPropertyDeviceUID), std::string());
             fake.removeProperty(7, globalAddress(kAudioPropertyTransportType));
         }},
        {"values of the wrong kind",
         [](FakeAudioHardware& fake) {
             fake.setProperty(7, globalAddress(kAudioPropertyName), std::uint32_t{5});
             fake.setProperty(7, globalAddress(kAudioPropertyDeviceUID), std::monostate{});
             fake.setProperty(7, globalAddress(kAudioPropertyTransportType), std::string("hdmi"));
         }},
    };
    for (const auto& c : cases) {
        FakeAudioHardware fake;
        // The device starts out complete, so each fallback is due to what the case then breaks.
        fake.addDevice(7, "Name", "uid", kAudioTransportUSB);
        fake.setDefaultOutputDevice(7);
        c.setUp(fake);
        OutputDeviceProvider described(fake);
        EXPECT_EQ(described.defaultOutputDevice(), (AudioOutputDevice{.id = "7",
                                                                      .name = "Unknown Output",
                                                                      .transport = AudioTransport::unknown,
                                                                      .supportsNativeVolume = false,
                                                                      .coreAudioUID = std::nullopt}))
            << c.label;
    }
}

TEST_F(AudioAdapters, TransportCodesMapToTransports) {
    struct Case {
        std::uint32_t code;
        AudioTransport transport;
    };
    // Both Bluetooth codes share one transport. Virtual and PCI are known codes without a
    // transport of their own here, so they come out as unknown, just like the unknown code itself.
    const Case cases[] = {
        {kAudioTransportBuiltIn, AudioTransport::builtIn},     {kAudioTransportBluetooth, AudioTransport::bluetooth},
        {kAudioTransportBluetoothLE, AudioTransport::bluetooth}, {kAudioTransportUSB, AudioTransport::usb},
        {kAudioTransportHDMI, AudioTransport::hdmi},           {kAudioTransportDisplayPort, AudioTransport::displayPort},
        {kAudioTransportAirPlay, AudioTransport::airPlay},     {kAudioTransportAggregate, AudioTransport::aggregate},
        {kAudioTransportVirtual, AudioTransport::unknown},     {kAudioTransportPCI, AudioTransport::unknown},
        {kAudioTransportUnknown, AudioTransport::unknown},
    };
    for (const auto& c : cases) {
        // The same device is set up again with each code, so the provider has to read the current
        // one.
        hardware.addDevice(kDevice, "Output", "uid", c.code);
        EXPECT_EQ(provider.transport(kDevice), c.transport) << std::hex << c.code;
    }
}

TEST_F(AudioAdapters, NativeVolumeIsAnyVolumeElementPresentSettableOrNot) {
    struct Case {
        const char* label;
        std::vector<std::uint32_t> elements;
        bool settable;
        bool supported;
    };
    // Presence decides, not whether the element can be set. The last row is therefore supported
    // although setVolume on such a device raises unsupportedDevice, as a later test shows.
    const Case cases[] = {
        {"none", {}, true, false},
        {"main", {0}, true, true},
        {"second channel only", {2}, true, true},
        {"channels only", {1, 2}, true, true},
        {"present, settable nowhere", {0, 1, 2}, false, true},
    };
    for (const auto& c : cases) {
        // A new fake for each case, because elements left over from an earlier row would make a
        // later one look supported.
        FakeAudioHardware fake;
        fake.addDevice(kDevice, "Output", "uid", kAudioTransportUSB);
        for (auto element : c.elements) fake.setProperty(kDevice, volumeAt(element), 0.5f, c.settable);
        fake.setDefaultOutputDevice(kDevice);
        OutputDeviceProvider described(fake);
        EXPECT_EQ(described.defaultOutputDevice()->supportsNativeVolume, c.supported) << c.label;
        // The provider's flag and the controller's own check are held to the same answer, so the
        // two cannot drift apart.
        EXPECT_EQ(DeviceVolumeController::supportsVolume(fake, kDevice), c.supported) << c.label;
    }
}

// --- System volume controller: reads

TEST_F(AudioAdapters, ReadsTheMeanOfTheReadableElementsClamped) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::uint32_t, float>> elements;
        double level;
    };
    // The expected means repeat the arithmetic in float and widen the result afterwards, since the
    // comparison is exact. Computing (0.2 + 0.6) / 2 in double would differ in the last digits. A
    // mean outside the range is limited, so 1.2 gives 1.0, and NaN gives 0.0.
    const Case cases[] = {
        {"main only", {{0, 0.7f}}, static_cast<double>(0.7f)},
        {"channels 1 and 2 only", {{1, 0.2f}, {2, 0.6f}}, static_cast<double>((0.2f + 0.6f) / 2.0f)},
        {"main and both channels", {{0, 0.3f}, {1, 0.6f}, {2, 0.9f}}, static_cast<double>((0.3f + 0.6f + 0.9f) / 3.0f)},
        {"above full scale", {{0, 1.2f}}, 1.0},
        {"below silence", {{0, -0.3f}}, 0.0},
        {"NaN", {{0, kNaN}}, 0.0},
    };
    for (const auto& c : cases) {
        FakeAudioHardware fake;
        // No device is added, only volume properties, so a read needs neither a name nor a mute
        // property. The missing mute reads as false.
        for (const auto& [element, value] : c.elements) fake.setProperty(kDevice, volumeAt(element), value, true);
        DeviceVolumeController reader(fake);
        EXPECT_EQ(reader.readVolume(deviceWithID("42")), VolumeSnapshot(c.level, false)) << c.label;
    }
}

TEST_F(AudioAdapters, AnElementWhoseReadFailsIsLeftOutOfTheMean) {
    addVolumeDevice({{0, 0.9f}, {1, 0.2f}, {2, 0.6f}});
    // Element 0 would pull the mean up to about 0.57. Leaving it out gives (0.2 + 0.6) / 2 = 0.4,
    // and counting it as zero would give about 0.27.
    hardware.failProperty(FakeAudioCall::getPropertyData, kDevice, volumeAt(0), kAudioErrorUnspecified);
    EXPECT_EQ(controller.readVolume(deviceWithID("42")).level, static_cast<double>((0.2f + 0.6f) / 2.0f));
}

TEST_F(AudioAdapters, NoReadableVolumeIsAnUnsupportedDevice) {
    // First way to have no level: the device has no volume element at all.
    hardware.addDevice(kDevice, "Output", "uid", kAudioTransportHDMI);
    EXPECT_EQ(errorKind([&] { (void)controller.readVolume(deviceWithID("42")); }),
              KelvaneError::Kind::unsupportedDevice);

    addVolumeDevice({{0, 0.5f}, {1, 0.5f}});
    // Second way: the elements exist, but each property read fails, so no value is left to
    // average.
    hardware.fail(FakeAudioCall::getPropertyData, kAudioErrorUnspecified);
    EXPECT_EQ(errorKind([&] { (void)controller.readVolume(deviceWithID("42")); }),
              KelvaneError::Kind::unsupportedDevice);
}

TEST_F(AudioAdapters, MuteReadsAsSetAndAsFalseWhenMissingOrUnreadable) {
    addVolumeDevice({{0, 0.5f}});
    hardware.setProperty(kDevice, kMute, std::uint32_t{1}, true);
    EXPECT_TRUE(controller.readVolume(deviceWithID("42")).isMuted);

    // The stored mute is still 1 here, so the false below comes from the failed read and not from
    // the value.
    hardware.failProperty(FakeAudioCall::getPropertyData, kDevice, kMute, kAudioErrorUnspecified, 1);
    EXPECT_FALSE(controller.readVolume(deviceWithID("42")).isMuted) << "read fails";

    hardware.removeProperty(kDevice, kMute);
    EXPECT_FALSE(controller.readVolume(deviceWithID("42")).isMuted) << "no mute";
}

// --- System volume controller: writes

TEST_F(AudioAdapters, SetVolumeWritesEverySettableElementThenMute) {
    addVolumeDevice({{1, 0.2f}, {2, 0.6f}});
    // Drops anything logged so far, so the list checked below starts with setVolume.
    hardware.clearCalls();
    controller.setVolume(VolumeSnapshot(0.5, true), deviceWithID("42"));
    EXPECT_EQ(volume(1), 0.5f);
    EXPECT_EQ(volume(2), 0.5f);
    EXPECT_EQ(mute(), 1u);
    // Element 0 does not exist on this device and is passed over without an error. Mute follows
    // the last channel.
    EXPECT_EQ(writes(hardware), (std::vector<AudioPropertyAddress>{volumeAt(1), volumeAt(2), kMute}));
}

TEST_F(AudioAdapters, SetVolumeClampsTheLevelItWrites) {
    struct Case {
        double level;
        float written;
    };
    const Case cases[] = {{0.25, 0.25f}, {1.7, 1.0f}, {-1.0, 0.0f}, {std::nan(""), 0.0f}};
    for (const auto& c : cases) {
        // Resets the volume to 0.5, a value none of the cases expects, so a write that did not
        // happen cannot pass unnoticed.
        addVolumeDevice({{0, 0.5f}});
        controller.setVolume(rawSnapshot(c.level, false), deviceWithID("42"));
        EXPECT_EQ(volume(0), c.written) << c.level;
    }
}

TEST_F(AudioAdapters, VolumeSettableOnNoElementIsUnsupportedAndWritesNothing) {
    addVolumeDevice({{0, 0.5f}, {1, 0.5f}, {2, 0.5f}}, false);
    hardware.clearCalls();
    EXPECT_EQ(errorKind([&] { controller.setVolume(VolumeSnapshot(0.8, true), deviceWithID("42")); }),
              KelvaneError::Kind::unsupportedDevice);
    EXPECT_TRUE(writes(hardware).empty());
    // The snapshot asked for mute and the mute is settable, yet it stays 0: the check for settable
    // elements comes before any write.
    EXPECT_EQ(mute(), 0u);
}

TEST_F(AudioAdapters, RefusedVolumeWriteFailsWithItsStatusAndKeepsEarlierElements) {
    struct Case {
        AudioStatus status;
        const char* message;
    };
    // The message is made from the status. The value -50 has no text of its own here and gets the
    // same wording as the unspecified error.
    for (const Case& c : {Case{kAudioErrorUnspecified, "Sound server volume set failed: Unknown error."},
                          Case{kAudioErrorNotPermitted, "Sound server volume set failed: Access denied."},
                          Case{AudioStatus{-50}, "Sound server volume set failed: Unknown error."}}) {
        // Undoes the 0.5 written to element 1 in the previous round.
        addVolumeDevice({{1, 0.2f}, {2, 0.6f}});
        // Failures from the previous round have to go before the new status is injected.
        hardware.clearFailures();
        hardware.failProperty(FakeAudioCall::setPropertyData, kDevice, volumeAt(2), c.status);
        try {
            controller.setVolume(VolumeSnapshot(0.5, true), deviceWithID("42"));
            ADD_FAILURE() << "no error for status " << c.status;
        } catch (const KelvaneError& error) {
            EXPECT_EQ(error, KelvaneError::commandFailed(c.message));
        }
        // Nothing is rolled back: element 1 was written first and keeps 0.5, while the refused
        // element 2 stays at 0.6.
        EXPECT_EQ(volume(1), 0.5f);
        EXPECT_EQ(volume(2), 0.6f);
        EXPECT_EQ(mute(), 0u) << "mute is written only after every element";
    }
}

TEST_F(AudioAdapters, MuteThatCannotBeWrittenIsSkippedSilently) {
    addVolumeDevice({{0, 0.2f}});
    // Mute can fail to be written in three ways, tried in turn: it is not settable, its write is
    // refused, or it does not exist. In each the volume counts as set and no error is raised.
    hardware.setSettable(kDevice, kMute, false);
    EXPECT_NO_THROW(controller.setVolume(VolumeSnapshot(0.5, true), deviceWithID("42")));
    EXPECT_EQ(volume(0), 0.5f);
    EXPECT_EQ(mute(), 0u);

    // Made settable again so that the next call gets as far as the write that is refused.
    hardware.setSettable(kDevice, kMute, true);
    hardware.failProperty(FakeAudioCall::setPropertyData, kDevice, kMute, kAudioErrorUnspecified);
    EXPECT_NO_THROW(controller.setVolume(VolumeSnapshot(0.7, true), deviceWithID("42")));
    EXPECT_EQ(volume(0), 0.7f);

    hardware.removeProperty(kDevice, kMute);
    EXPECT_NO_THROW(controller.setVolume(VolumeSnapshot(0.3, true), deviceWithID("42")));
}

// --- Device IDs

TEST_F(AudioAdapters, DeviceIDsAreDecimal32BitNumbers) {
    // Both levels, 0.25 and 0.75, are exact in float and double, so they can be compared with
    // EXPECT_EQ and also tell the two devices apart.
    hardware.setProperty(42, volumeAt(0), 0.25f, true);
    hardware.setProperty(4294967295u, volumeAt(0), 0.75f, true);
    EXPECT_EQ(controller.readVolume(deviceWithID("42")).level, 0.25);
    EXPECT_EQ(controller.readVolume(deviceWithID("+42")).level, 0.25);
    EXPECT_EQ(controller.readVolume(deviceWithID("0042")).level, 0.25);
    // 4294967295 is 2^32 - 1, the largest ID that fits. One more is among the rejected texts
    // below.
    EXPECT_EQ(controller.readVolume(deviceWithID("4294967295")).level, 0.75);

    // Device 0 exists here so that an id parsed as 0 by mistake would be read.
    hardware.setProperty(0, volumeAt(0), 0.5f, true);
    // A leading plus and leading zeros are accepted above, but only around plain digits. Spaces, a
    // doubled sign, a hexadecimal form and any minus are refused, including "-0", whose value
    // would fit.
    for (const char* id : {"abc", "", "4294967296", "-1", "+", "++42", " 42", "42 ", "4x2", "0x2A", "-0"}) {
        hardware.clearCalls();
        EXPECT_EQ(errorKind([&] { (void)controller.readVolume(deviceWithID(id)); }),
                  KelvaneError::Kind::unsupportedDevice)
            << '"' << id << '"';
        EXPECT_EQ(errorKind([&] { controller.setVolume(VolumeSnapshot(0.5, false), deviceWithID(id)); }),
                  KelvaneError::Kind::unsupportedDevice)
            << '"' << id << '"';
        // The log is still empty after both calls, so a bad ID is rejected before the hardware is
        // asked anything.
        EXPECT_TRUE(hardware.calls().empty()) << '"' << id << '"';
    }
}

}  // namespace
}  // namespace kelvane
