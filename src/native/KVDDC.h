#pragma once

// Monitor speaker volume over DDC/CI. Each call walks the I2C buses in the
// layer's order, optionally starting with a bus the caller names, and acts on
// the first monitor that answers a VCP 0x62 read. Calls block: a read waits
// 50 ms between its write and its read, and a paced layer adds the rest
// monitors need between messages.

#include "native/KVDDCSpeakerVolume.h"
#include "platform/I2CBusLayer.h"

#include <cstddef>
#include <cstdint>

using KVDDCBusConnection = kelvane::platform::I2CConnection;
using KVDDCPerBus = bool (*)(KVDDCBusConnection* connection, void* context);

// A message is tried this often before a bus counts as not answering: on no
// acknowledgement, an empty or unreadable reply and a bad checksum. A monitor
// that says the feature is unsupported is taken at its word.
inline constexpr int KVDDCAttempts = 3;

inline constexpr std::size_t KVDDCBusNameCapacity = 32;

// What a walk met, for choosing the bus next time and for saying why nothing
// answered. Counts are of buses.
struct KVDDCWalkReport {
    char answeredBus[KVDDCBusNameCapacity];  // NUL-terminated; empty when none answered
    std::uint32_t listed;
    std::uint32_t opened;
    std::uint32_t missing;  // no device node: i2c-dev is not loaded
    std::uint32_t denied;   // the node may not be opened by this user
};

// Whether any monitor answers a speaker-volume read.
bool KVDDCProbeSpeakerVolume();

// Null gives false without touching a bus. Otherwise both fields are zeroed
// and, on success, hold the first answering monitor's values.
bool KVDDCReadSpeakerVolume(KVDDCSpeakerVolume* volume);

// Sets `value` (the monitor's own scale, lowered to its maximum) on the first
// monitor that answers a read.
bool KVDDCSetSpeakerVolume(std::uint32_t value);

// The three above, with `firstBus` (a bus name; null or empty for none) tried
// before the others, and `report` (may be null) filled in.
bool KVDDCProbeSpeakerVolumeOn(const char* firstBus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report);
bool KVDDCReadSpeakerVolumeOn(const char* firstBus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report);
bool KVDDCSetSpeakerVolumeOn(const char* firstBus, std::uint32_t value, KVDDCWalkReport* report);

// The three above on the named bus only: no other bus is opened, so a
// monitor that does not answer never hands its command to another one.
bool KVDDCProbeSpeakerVolumeOnBus(const char* bus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report);
bool KVDDCReadSpeakerVolumeOnBus(const char* bus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report);
bool KVDDCSetSpeakerVolumeOnBus(const char* bus, std::uint32_t value, KVDDCWalkReport* report);

// One set on the named bus only, without the read that otherwise comes first:
// for a caller that read or wrote this bus a moment ago and so knows its
// maximum. `value` is lowered to `maximum` (0 counts as 100).
bool KVDDCWriteSpeakerVolumeOnBus(const char* bus, std::uint32_t value, std::uint32_t maximum);

// Calls perBus on each open bus in turn until one returns true.
bool KVDDCWithEachBus(KVDDCPerBus perBus, void* context);
bool KVDDCWithEachBusFrom(const char* firstBus, KVDDCPerBus perBus, void* context, KVDDCWalkReport* report);
// perBus on the named bus alone.
bool KVDDCWithBus(const char* bus, KVDDCPerBus perBus, void* context, KVDDCWalkReport* report);

bool KVDDCReadOnBus(KVDDCBusConnection* connection, KVDDCSpeakerVolume* volume);
bool KVDDCSetOnBus(KVDDCBusConnection* connection, std::uint32_t value);

// One transaction: write to 0x6E, and with a reply buffer wait 50 ms and read
// replyLength bytes from 0x6F.
bool KVDDCSendRequest(KVDDCBusConnection* connection, const std::uint8_t* sendBuffer, std::size_t sendLength,
                      std::uint8_t* replyBuffer, std::size_t replyLength);
