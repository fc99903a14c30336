/*
 * Reads and sets an output's volume through the sound server. Both operations first look the sink
 * up again by the device's id and check that its volume may be used, so neither works from a sink
 * kept from an earlier call.
 */
#include "adapters/DeviceVolumeController.h"

#include "core/KelvaneError.h"
#include "messages/MessageTable.h"

namespace kelvane {

bool DeviceVolumeController::supportsVolume(const platform::SoundServerSink& sink) {
    if (sink.hardwareVolume) return true;
    return sink.transport != platform::SinkTransport::hdmi && sink.transport != platform::SinkTransport::displayPort;
}

platform::SoundServerSink DeviceVolumeController::controllableSink(const AudioOutputDevice& device) {
    auto sink = device.id.empty() ? std::nullopt : server_.sink(device.id);
    // An empty id, a vanished sink and a sink without a usable volume all give the same exception,
    // so callers cannot tell them apart.
    if (!sink || !supportsVolume(*sink)) throw KelvaneError::unsupportedDevice();
    return *sink;
}

VolumeSnapshot DeviceVolumeController::readVolume(const AudioOutputDevice& device) {
    const auto sink = controllableSink(device);
    return VolumeSnapshot(static_cast<double>(sink.volume), sink.muted);  // clamps; non-finite gives 0
}

void DeviceVolumeController::setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) {
    const auto sink = controllableSink(device);
    const auto level = static_cast<float>(VolumeSnapshot::clamp(volume.level));
    // The level goes before the mute flag: if it is refused, the throw leaves the mute state
    // untouched.
    const platform::AudioStatus status = server_.setSinkVolume(sink.name, level);
    if (status != platform::kAudioNoError) {
        throw KelvaneError::commandFailed(formatMessage(
            MessageID::statusFailure, {messageText(MessageID::operationVolumeSet), server_.describeStatus(status)}));
    }
    // A refused mute is not reported: the level has been set, and the next
    // read shows the mute state the device really has.
    if (sink.muted != volume.isMuted) (void)server_.setSinkMute(sink.name, volume.isMuted);
}

}  // namespace kelvane
