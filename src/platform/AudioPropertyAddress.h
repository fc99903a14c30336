#pragma once

#include <compare>
#include <cstdint>

#include "platform/FourCharCode.h"

namespace kelvane::platform {

// Audio objects are named by 32-bit IDs; 0 names none.
using AudioObjectID = std::uint32_t;

constexpr AudioObjectID kAudioObjectUnknown = 0;
constexpr AudioObjectID kAudioObjectSystemObject = 1;

// A property of an audio object is named by (selector, scope, element).
struct AudioPropertyAddress {
    std::uint32_t selector = 0;
    std::uint32_t scope = 0;
    std::uint32_t element = 0;

    auto operator<=>(const AudioPropertyAddress&) const = default;
};

constexpr std::uint32_t kAudioScopeGlobal = fourCharCode("glob");
constexpr std::uint32_t kAudioScopeOutput = fourCharCode("outp");
constexpr std::uint32_t kAudioElementMain = 0;

// System object. Default output device: AudioObjectID as uint32.
constexpr std::uint32_t kAudioPropertyDefaultOutputDevice = fourCharCode("dOut");
// System object, qualified by a process ID (uint32): that process's audio
// process object (uint32 AudioObjectID, 0 when it has none).
constexpr std::uint32_t kAudioPropertyTranslatePIDToProcessObject = fourCharCode("id2p");

// Any object. Human-readable name: text.
constexpr std::uint32_t kAudioPropertyName = fourCharCode("lnam");

// Devices.
constexpr std::uint32_t kAudioPropertyTransportType = fourCharCode("tran");  // uint32 code, AudioTransportType.h
constexpr std::uint32_t kAudioPropertyDeviceUID = fourCharCode("uid ");      // text
constexpr std::uint32_t kAudioPropertyVolumeScalar = fourCharCode("volm");   // float 0..1, output scope
constexpr std::uint32_t kAudioPropertyMute = fourCharCode("mute");           // uint32 0 or 1, output scope
// The name the attached monitor gives itself (an HDMI or DisplayPort sink's
// ELD): text; absent when the device carries none.
constexpr std::uint32_t kAudioPropertyMonitorName = fourCharCode("kmon");

// Aggregate devices. uint32 1 while the device it plays to is there, 0 once
// that device went (its session must be made again when it is back).
constexpr std::uint32_t kAudioPropertyDeviceIsAlive = fourCharCode("livn");

// Process taps.
constexpr std::uint32_t kAudioPropertyTapUID = fourCharCode("tuid");     // text
constexpr std::uint32_t kAudioPropertyTapFormat = fourCharCode("tfmt");  // AudioStreamDescription

constexpr AudioPropertyAddress globalAddress(std::uint32_t selector) {
    return {selector, kAudioScopeGlobal, kAudioElementMain};
}

}  // namespace kelvane::platform
