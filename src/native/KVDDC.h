#pragma once

// Monitor speaker volume over DDC/CI. Each call walks every I2C bus in the
// layer's order and acts on the first monitor that answers a VCP 0x62 read.
// Calls block: a read waits 50 ms between its write and its read.

#include "native/KVDDCSpeakerVolume.h"
#include "platform/I2CBusLayer.h"

#include <cstddef>
#include <cstdint>

using KVDDCBusConnection = kelvane::platform::I2CConnection;
using KVDDCPerBus = bool (*)(KVDDCBusConnection* connection, void* context);

// Whether any monitor answers a speaker-volume read.
bool KVDDCProbeSpeakerVolume();

// Null gives false without touching a bus. Otherwise both fields are zeroed
// and, on success, hold the first answering monitor's values.
bool KVDDCReadSpeakerVolume(KVDDCSpeakerVolume* volume);

// Sets `value` (the monitor's own scale, lowered to its maximum) on the first
// monitor that answers a read.
bool KVDDCSetSpeakerVolume(std::uint32_t value);

// Calls perBus on each open bus in turn until one returns true.
bool KVDDCWithEachBus(KVDDCPerBus perBus, void* context);

bool KVDDCReadOnBus(KVDDCBusConnection* connection, KVDDCSpeakerVolume* volume);
bool KVDDCSetOnBus(KVDDCBusConnection* connection, std::uint32_t value);

// One transaction: write to 0x6E, and with a reply buffer wait 50 ms and read
// replyLength bytes from 0x6F.
bool KVDDCSendRequest(KVDDCBusConnection* connection, const std::uint8_t* sendBuffer, std::size_t sendLength,
                      std::uint8_t* replyBuffer, std::size_t replyLength);
