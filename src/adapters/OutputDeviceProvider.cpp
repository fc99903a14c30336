/*
 * Turns the sound server's default sink into an AudioOutputDevice. defaultOutputDevice asks for
 * the default name, looks up that sink and passes it to deviceOf, which maps the transport through
 * transportFor. Without a name, a sink or a non-empty sink name there is no device.
 */
#include "adapters/OutputDeviceProvider.h"

#include "adapters/DeviceVolumeController.h"
#include "messages/MessageTable.h"

namespace kelvane {

AudioTransport OutputDeviceProvider::transportFor(platform::SinkTransport transport) {
    switch (transport) {
    case platform::SinkTransport::builtIn:
        return AudioTransport::builtIn;
    case platform::SinkTransport::bluetooth:
        return AudioTransport::bluetooth;
    case platform::SinkTransport::usb:
        return AudioTransport::usb;
    case platform::SinkTransport::hdmi:
        return AudioTransport::hdmi;
    case platform::SinkTransport::displayPort:
        return AudioTransport::displayPort;
    case platform::SinkTransport::airPlay:
        return AudioTransport::airPlay;
    case platform::SinkTransport::aggregate:
        return AudioTransport::aggregate;
    // With no default label, a compiler that checks enum switches can report a transport added
    // later without a case.
    case platform::SinkTransport::unknown:
        break;
    }
    return AudioTransport::unknown;
}

AudioOutputDevice OutputDeviceProvider::deviceOf(const platform::SoundServerSink& sink) {
    AudioOutputDevice device;
    device.id = sink.name;
    device.name = sink.description.empty() ? messageText(MessageID::unknownOutput) : sink.description;
    device.transport = transportFor(sink.transport);
    device.supportsNativeVolume = DeviceVolumeController::supportsVolume(sink);
    // An empty name leaves the UID unset, not empty. defaultOutputDevice filters such sinks out,
    // but deviceOf can be called directly.
    if (!sink.name.empty()) device.coreAudioUID = sink.name;
    return device;
}

std::optional<AudioOutputDevice> OutputDeviceProvider::defaultOutputDevice() {
    const auto name = server_.defaultSinkName();
    if (!name) return std::nullopt;
    const auto sink = server_.sink(*name);
    if (!sink || sink->name.empty()) return std::nullopt;
    return deviceOf(*sink);
}

}  // namespace kelvane
