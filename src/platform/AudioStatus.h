#pragma once

#include <cstdint>

#include "platform/FourCharCode.h"

namespace kelvane::platform {

// Every audio layer call answers a 32-bit signed status; 0 is success.
using AudioStatus = std::int32_t;

constexpr AudioStatus kAudioNoError = 0;

namespace detail {
constexpr AudioStatus statusCode(const char (&code)[5]) { return static_cast<AudioStatus>(fourCharCode(code)); }
}  // namespace detail

// Failure statuses the layers return. Callers only ever test for non-zero and
// show the layer's description of it (AudioHardware::describeStatus), so these
// are for implementations and fakes to agree on.
constexpr AudioStatus kAudioErrorUnspecified = detail::statusCode("what");
constexpr AudioStatus kAudioErrorUnknownProperty = detail::statusCode("who?");
constexpr AudioStatus kAudioErrorBadPropertySize = detail::statusCode("!siz");
constexpr AudioStatus kAudioErrorIllegalOperation = detail::statusCode("nope");
constexpr AudioStatus kAudioErrorBadObject = detail::statusCode("!obj");
constexpr AudioStatus kAudioErrorUnsupportedFormat = detail::statusCode("!dat");
constexpr AudioStatus kAudioErrorNotPermitted = detail::statusCode("!hog");
constexpr AudioStatus kAudioErrorNotRunning = detail::statusCode("stop");

// A plain description of a status above, for a layer that has no words of its
// own and for when no layer is there to ask. Lives as long as the program.
const char* audioStatusMeaning(AudioStatus status) noexcept;

}  // namespace kelvane::platform
