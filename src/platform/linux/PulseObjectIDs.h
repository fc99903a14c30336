#pragma once

#include <cstdint>
#include <optional>

#include "platform/AudioPropertyAddress.h"

namespace kelvane::platform {

// Audio object IDs of the PulseAudio layer. 0 names no object and 1 is the
// system object; devices (sinks) are numbered from kPulseDeviceIDBase by
// name, not by the server's index (PulseDeviceRegistry.h). IDs from
// kPulseFirstNonDeviceID up are left for taps, aggregate devices and process
// objects.
inline constexpr AudioObjectID kPulseDeviceIDBase = 1000;
inline constexpr AudioObjectID kPulseFirstNonDeviceID = 0x8000'0000u;

constexpr bool isPulseDeviceID(AudioObjectID object) {
    return object >= kPulseDeviceIDBase && object < kPulseFirstNonDeviceID;
}

// Taps, aggregate devices and process objects, each in a range of 2^28 IDs:
// a tap's or aggregate device's serial (from 1), a process object's PID.
inline constexpr AudioObjectID kPulseTapIDBase = kPulseFirstNonDeviceID;
inline constexpr AudioObjectID kPulseAggregateIDBase = 0x9000'0000u;
inline constexpr AudioObjectID kPulseProcessObjectIDBase = 0xA000'0000u;
inline constexpr std::uint32_t kPulseObjectRangeSize = 0x1000'0000u;

constexpr AudioObjectID pulseRangeID(AudioObjectID base, std::uint32_t number) {
    return number > 0 && number < kPulseObjectRangeSize ? base + number : kAudioObjectUnknown;
}

constexpr std::optional<std::uint32_t> pulseRangeNumber(AudioObjectID base, AudioObjectID object) {
    if (object <= base || object - base >= kPulseObjectRangeSize) return std::nullopt;
    return object - base;
}

}  // namespace kelvane::platform
