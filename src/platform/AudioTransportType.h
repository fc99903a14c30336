/*
 * Gives each transport kind the 32-bit number that a device's transport property is compared with.
 * fourCharCode packs four characters with the first in the highest byte.
 */
#pragma once

#include <cstdint>

#include "platform/FourCharCode.h"

namespace kelvane::platform {

// Values of kAudioPropertyTransportType. A layer answers any other code (or
// kAudioTransportUnknown) for outputs it cannot classify.
constexpr std::uint32_t kAudioTransportUnknown = 0;
constexpr std::uint32_t kAudioTransportBuiltIn = fourCharCode("bltn");
constexpr std::uint32_t kAudioTransportBluetooth = fourCharCode("blue");
constexpr std::uint32_t kAudioTransportBluetoothLE = fourCharCode("blea");
// The trailing space is part of the code, since fourCharCode accepts exactly four characters: "usb
// " gives 0x75736220.
constexpr std::uint32_t kAudioTransportUSB = fourCharCode("usb ");
constexpr std::uint32_t kAudioTransportHDMI = fourCharCode("hdmi");
constexpr std::uint32_t kAudioTransportDisplayPort = fourCharCode("dprt");
constexpr std::uint32_t kAudioTransportAirPlay = fourCharCode("airp");
constexpr std::uint32_t kAudioTransportAggregate = fourCharCode("grup");
constexpr std::uint32_t kAudioTransportVirtual = fourCharCode("virt");
constexpr std::uint32_t kAudioTransportPCI = fourCharCode("pci ");

}  // namespace kelvane::platform
