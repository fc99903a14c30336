#pragma once

#include <optional>
#include <string>

#include "platform/linux/PulseSinkRecord.h"

namespace kelvane::platform {

// How a sink reaches the listener, as far as its properties, driver and
// active port tell.
enum class PulseSinkTransport { builtIn, bluetooth, usb, hdmi, displayPort, airPlay, aggregate, unknown };

// Checked in this order, first match wins:
//  - the active port's or the profile's name (device.profile.name) says
//    "displayport" or names a DP output, then "hdmi" (names only: ALSA's port
//    descriptions read "HDMI / DisplayPort" for both);
//  - device.bus "bluetooth" or a device.api starting with "bluez";
//  - device.bus "usb";
//  - a RAOP sink (its driver or "raop.*" properties);
//  - a combine sink (its driver, the "combine.slaves" property, or its owner
//    module's name: PipeWire's combine sinks carry neither of the others);
//  - device.bus "pci" or device.form_factor "internal";
//  - anything else (virtual, null sinks): unknown.
PulseSinkTransport pulseSinkTransport(const PulseSinkRecord& sink);

// Whether the sink offers a volume of its own to us: with hardware volume
// control always; without it only when it is not an HDMI or DisplayPort
// output (the server's software volume serves the others). A monitor without
// one goes to the DDC and software ladder instead.
bool pulseSinkExposesVolume(const PulseSinkRecord& sink);

// The property that marks one of our own tap sinks; its value is the name of
// the sink it taps.
inline constexpr const char* kPulseTapDeviceProperty = "kelvane.tap.device";

// The tapped sink's name when `sink` is one of our tap sinks.
std::optional<std::string> pulseTappedSinkName(const PulseSinkRecord& sink);

}  // namespace kelvane::platform
