#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane::platform {

// The property that names the process that made a tap sink (decimal), so a
// start-up sweep can tell a live run's taps from a crashed run's.
inline constexpr const char* kPulseTapOwnerProperty = "kelvane.tap.owner";

// What one tap sink is made with: a module-null-sink of float32 samples.
struct PulseTapSinkSpec {
    std::string sinkName;        // our own name, [A-Za-z0-9_.-] only
    std::string description;     // device.description
    std::string tappedSinkName;  // kPulseTapDeviceProperty
    std::uint32_t ownerProcessID = 0;
    std::uint32_t rate = 48000;
    std::uint8_t channels = 2;
    std::string channelMap;  // pa_channel_map_snprint form; empty for the default
    // PipeWire's pulse server keeps escaping backslashes in the values it
    // reads, so there no value may need one (pulseLiteralPropertyText).
    bool serverKeepsEscapes = false;

    bool operator==(const PulseTapSinkSpec&) const = default;
};

// What the desktop's output list shows for the tap of a device: the device's own
// description with the program's name after it ("DELL U2720Q (Kelvane)"), so the
// output reads as the monitor it stands for; `fallback` for a device without one.
std::string pulseTapSinkDescription(std::string_view deviceDescription, std::string_view fallback);

// A property list value: `text` in double quotes with quotes and backslashes
// escaped, as the server's property list parser reads it back.
std::string pulsePropertyValue(std::string_view text);

// `text` with the characters that would need an escape on a server that
// keeps escapes (double and single quote, backslash) in their fullwidth
// forms, which read the same on screen.
std::string pulseLiteralPropertyText(std::string_view text);

// Whether `text` passes unchanged through pulseLiteralPropertyText.
bool pulseNeedsNoEscape(std::string_view text);

// A module argument holding a property list: `properties` in single quotes
// with single quotes escaped. The argument parser skips the character after
// a backslash but keeps both, leaving the one unescaping to the property
// list parser, so backslashes are not doubled here. `properties` must not end
// in a backslash (property values built above always end in a quote).
std::string pulsePropertyListArgument(std::string_view properties);

// The module arguments for `spec`. Every value is quoted, the property list
// once more inside its argument, so no name or description (they come from
// the server or the caller) can end a value early and add arguments or
// properties of its own.
std::string pulseTapSinkModuleArguments(const PulseTapSinkSpec& spec);

}  // namespace kelvane::platform
