/*
 * Reads and writes a device's volume by turning its textual id into an object number and then
 * working through a fixed list of volume elements. Reading averages the elements that can be read,
 * while writing gives the same level to each element that can be set. Mute is secondary on both
 * paths: a device without it reads as unmuted, and failing to set it raises no error. Volume
 * failures, by contrast, are thrown to the caller.
 */
#include "adapters/DeviceVolumeController.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "core/KelvaneError.h"
#include "messages/MessageTable.h"

namespace kelvane {
namespace {

using platform::AudioHardware;
using platform::AudioObjectID;

// Main element first, then the first two channels.
constexpr std::array<std::uint32_t, 3> kVolumeElements = {0, 1, 2};

}  // namespace

platform::AudioPropertyAddress DeviceVolumeController::volumeAddress(std::uint32_t element) {
    return {platform::kAudioPropertyVolumeScalar, platform::kAudioScopeOutput, element};
}

platform::AudioPropertyAddress DeviceVolumeController::muteAddress() {
    return {platform::kAudioPropertyMute, platform::kAudioScopeOutput, platform::kAudioElementMain};
}

// A true result promises only that the property exists; reading the volume can still throw if each
// read fails.
bool DeviceVolumeController::supportsVolume(AudioHardware& hardware, AudioObjectID device) {
    for (std::uint32_t element : kVolumeElements) {
        if (hardware.hasProperty(device, volumeAddress(element))) return true;
    }
    return false;
}

AudioObjectID DeviceVolumeController::audioObjectID(const AudioOutputDevice& device) {
    std::string_view text = device.id;
    // One leading plus is accepted, so "+42" gives 42. A lone "+" becomes empty and is rejected
    // below, as are "-5", "42x" and a number too large for the type.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    AudioObjectID id = 0;
    // from_chars takes no sign and stops at the first non-digit; both ends
    // must meet for the whole text to be the number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw KelvaneError::unsupportedDevice();
    }
    return id;
}

double DeviceVolumeController::readVolumeScalar(AudioHardware& hardware, AudioObjectID device) {
    float sum = 0.0f;
    int kept = 0;
    for (std::uint32_t element : kVolumeElements) {
        const auto address = volumeAddress(element);
        // Devices differ in which elements they offer, so a missing or unreadable one is skipped
        // and does not pull the mean down. Readings of 0.4 and 0.6 on elements 1 and 2, with no
        // element 0, give 0.5.
        if (!hardware.hasProperty(device, address)) continue;
        float value = 0.0f;
        if (platform::readProperty(hardware, device, address, &value) == platform::kAudioNoError) {
            sum += value;
            ++kept;
        }
    }
    // Also keeps the division below from dividing by zero.
    if (kept == 0) throw KelvaneError::unsupportedDevice();
    return static_cast<double>(sum / static_cast<float>(kept));
}

// Nothing is returned both for a device without the property and for a failed read; readVolume
// treats either as not muted.
std::optional<bool> DeviceVolumeController::readMute(AudioHardware& hardware, AudioObjectID device) {
    if (!hardware.hasProperty(device, muteAddress())) return std::nullopt;
    std::uint32_t value = 0;
    if (platform::readProperty(hardware, device, muteAddress(), &value) != platform::kAudioNoError) {
        return std::nullopt;
    }
    return value != 0;
}

VolumeSnapshot DeviceVolumeController::readVolume(const AudioOutputDevice& device) {
    const AudioObjectID id = audioObjectID(device);
    const double scalar = readVolumeScalar(hardware_, id);
    const bool muted = readMute(hardware_, id).value_or(false);
    return VolumeSnapshot(scalar, muted);  // clamps; non-finite gives 0
}

// Settability is asked separately from existence because an element may be readable yet fixed. A
// failed query counts as not settable.
std::vector<std::uint32_t> DeviceVolumeController::channelElements(AudioHardware& hardware,
                                                                            AudioObjectID device) {
    std::vector<std::uint32_t> elements;
    for (std::uint32_t element : kVolumeElements) {
        bool settable = false;
        if (hardware.isPropertySettable(device, volumeAddress(element), &settable) == platform::kAudioNoError &&
            settable) {
            elements.push_back(element);
        }
    }
    return elements;
}

void DeviceVolumeController::setVolumeScalar(AudioHardware& hardware, double value, AudioObjectID device) {
    const auto scalar = static_cast<float>(VolumeSnapshot::clamp(value));
    const auto elements = channelElements(hardware, device);
    // The list is complete before the first write, so a device with nothing to set throws with its
    // state unchanged.
    if (elements.empty()) throw KelvaneError::unsupportedDevice();
    for (std::uint32_t element : elements) {
        const platform::AudioStatus status = hardware.setPropertyData(device, volumeAddress(element), scalar);
        // The first refusal ends the loop, so later elements keep their old level; nothing is
        // rolled back.
        if (status != platform::kAudioNoError) {
            throw KelvaneError::commandFailed(formatMessage(
                MessageID::statusFailure,
                {messageText(MessageID::operationVolumeSet), hardware.describeStatus(status)}));
        }
    }
}

// A device whose mute is absent or fixed is left alone silently, since the level alone is still a
// useful change.
void DeviceVolumeController::setMute(AudioHardware& hardware, bool muted, AudioObjectID device) {
    bool settable = false;
    if (hardware.isPropertySettable(device, muteAddress(), &settable) != platform::kAudioNoError || !settable) {
        return;
    }
    // A refused mute is not reported: the level has been set, and the next
    // read shows the mute state the device really has.
    (void)hardware.setPropertyData(device, muteAddress(), std::uint32_t{muted ? 1u : 0u});
}

void DeviceVolumeController::setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) {
    // Parsed first, so a bad id throws before anything is written. The level goes before the mute
    // flag, so a refused level leaves the mute state as it was.
    const AudioObjectID id = audioObjectID(device);
    setVolumeScalar(hardware_, volume.level, id);
    setMute(hardware_, volume.isMuted, id);
}

}  // namespace kelvane
