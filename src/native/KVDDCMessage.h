#pragma once

// DDC/CI messages for the speaker volume, built and parsed without a bus.

#include "native/KVDDCSpeakerVolume.h"

#include <cstddef>
#include <cstdint>

// 8-bit forms of the DDC/CI 7-bit address 0x37.
inline constexpr std::uint8_t KVDDCWriteAddress = 0x6E;
// The host's address as a monitor's reply checksum counts it.
inline constexpr std::uint8_t KVDDCReplyChecksumSeed = 0x50;
inline constexpr std::uint8_t KVDDCReadAddress = 0x6F;
inline constexpr std::uint8_t KVDDCSevenBitAddress = 0x37;
inline constexpr std::uint8_t KVDDCHostSource = 0x51;
inline constexpr std::uint8_t KVDDCSpeakerVolumeCode = 0x62;

inline constexpr std::size_t KVDDCGetRequestLength = 5;
inline constexpr std::size_t KVDDCSetRequestLength = 7;
inline constexpr std::size_t KVDDCReplyCapacity = 16;

// 0x6E XOR every byte given: the destination counts although it is not sent.
std::uint8_t KVDDCChecksum(const std::uint8_t* bytes, std::size_t length);

// 0x50 XOR every byte given: the checksum of a message a monitor sends.
std::uint8_t KVDDCReplyChecksum(const std::uint8_t* bytes, std::size_t length);

// Writes 51 82 01 62 DE.
void KVDDCMakeGetRequest(std::uint8_t message[KVDDCGetRequestLength]);

// Writes 51 84 03 62 hi lo checksum; hi is the low 8 bits of value >> 8.
void KVDDCMakeSetRequest(std::uint32_t value, std::uint8_t message[KVDDCSetRequestLength]);

// The first p in 0...6 with reply[p+2..p+4] == 02 00 62 and the whole reply
// body (through p+9) inside `length`. False when there is none.
bool KVDDCFindReplyMatch(const std::uint8_t* reply, std::size_t length, std::size_t* position);

// What a get reply turned out to be.
enum KVDDCReplyCheck {
    KVDDCReplyValid,       // the values, with a good checksum
    KVDDCReplyRefused,     // a well-checked answer that the feature is not supported
    KVDDCReplyCorrupt,     // the pattern, but a checksum that does not hold or lies beyond the bytes read
    KVDDCReplyUnreadable,  // no reply pattern at all: not ready, garbage, nothing
};

// Checks the reply found at the match position: the checksum is 0x50 XOR the
// frame from its source byte (p) through the current value (p + 9), stored at
// p + 10. Fills `volume` (a maximum of 0 becomes 100) only when valid.
KVDDCReplyCheck KVDDCCheckGetReply(const std::uint8_t* reply, std::size_t length, KVDDCSpeakerVolume* volume);

// Whether KVDDCCheckGetReply finds it valid.
bool KVDDCParseGetReply(const std::uint8_t* reply, std::size_t length, KVDDCSpeakerVolume* volume);
