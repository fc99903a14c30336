/*
 * Builds the description of the default output from a series of separate property reads. The
 * device number comes first, and without it there is no result; each later read has its own
 * fallback, so a device with an unreadable name or transport is still reported. Volume support is
 * decided by DeviceVolumeController, which keeps the answer in line with the elements that class
 * reads.
 */
#include "adapters/OutputDeviceProvider.h"

#include "adapters/DeviceVolumeController.h"
#include "messages/MessageTable.h"
#include "platform/AudioTransportType.h"

namespace kelvane {
namespace {

using platform::AudioObjectID;

// A text property that reads as text and is not empty.
std::optional<std::string> readText(platform::AudioHardware& hardware, AudioObjectID device, std::uint32_t selector) {
    // An empty text is treated like a failed read, so callers need only one fallback for both.
    std::string text;
    if (platform::readProperty(hardware, device, platform::globalAddress(selector), &text) != platform::kAudioNoError ||
        text.empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

// A successful read can still carry the unknown object, which means that no default output exists;
// passing it on would make the later reads query a device that is not there.
std::optional<AudioObjectID> OutputDeviceProvider::defaultOutputDeviceID() {
    std::uint32_t id = platform::kAudioObjectUnknown;
    if (platform::readProperty(hardware_, platform::kAudioObjectSystemObject,
                               platform::globalAddress(platform::kAudioPropertyDefaultOutputDevice),
                               &id) != platform::kAudioNoError ||
        id == platform::kAudioObjectUnknown) {
        return std::nullopt;
    }
    return id;
}

std::string OutputDeviceProvider::deviceName(AudioObjectID device) {
    return readText(hardware_, device, platform::kAudioPropertyName).value_or(messageText(MessageID::unknownOutput));
}

std::optional<std::string> OutputDeviceProvider::deviceUID(AudioObjectID device) {
    return readText(hardware_, device, platform::kAudioPropertyDeviceUID);
}

AudioTransport OutputDeviceProvider::transportForCode(std::uint32_t code) {
    switch (code) {
        case platform::kAudioTransportBuiltIn:
            return AudioTransport::builtIn;
        // Classic and low-energy Bluetooth share one transport, as the rest of the app sees no
        // difference between them here.
        case platform::kAudioTransportBluetooth:
        case platform::kAudioTransportBluetoothLE:
            return AudioTransport::bluetooth;
        case platform::kAudioTransportUSB:
            return AudioTransport::usb;
        case platform::kAudioTransportHDMI:
            return AudioTransport::hdmi;
        case platform::kAudioTransportDisplayPort:
            return AudioTransport::displayPort;
        case platform::kAudioTransportAirPlay:
            return AudioTransport::airPlay;
        case platform::kAudioTransportAggregate:
            return AudioTransport::aggregate;
        // A new or unlisted code degrades to unknown, so the device is still described.
        default:
            return AudioTransport::unknown;
    }
}

AudioTransport OutputDeviceProvider::transport(AudioObjectID device) {
    std::uint32_t code = platform::kAudioTransportUnknown;
    // A failed read returns before the table is consulted, so a partly written code is never
    // interpreted.
    if (platform::readProperty(hardware_, device, platform::globalAddress(platform::kAudioPropertyTransportType),
                               &code) != platform::kAudioNoError) {
        return AudioTransport::unknown;
    }
    return transportForCode(code);
}

std::optional<AudioOutputDevice> OutputDeviceProvider::defaultOutputDevice() {
    const auto id = defaultOutputDeviceID();
    if (!id) return std::nullopt;
    AudioOutputDevice device;
    // The object number travels as decimal text, for example 73 as "73"; DeviceVolumeController
    // and ConnectedDisplayProvider parse it back, so a change of format here breaks both.
    device.id = std::to_string(*id);
    device.name = deviceName(*id);
    device.transport = transport(*id);
    device.supportsNativeVolume = DeviceVolumeController::supportsVolume(hardware_, *id);
    // Stays empty when unreadable, unlike the name, which is given a placeholder text: a made-up
    // identifier could be mistaken for a real one.
    device.coreAudioUID = deviceUID(*id);
    return device;
}

}  // namespace kelvane
