#pragma once

#include <cstddef>

// "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX": 36 upper-case hexadecimal digits and
// hyphens, plus the NUL.
constexpr std::size_t KVRandomUUIDCapacity = 37;

// A fresh version-4 UUID from the system's random source, in its standard
// upper-case text form. False (and out untouched) when no random source
// answers.
bool KVMakeRandomUUID(char (&out)[KVRandomUUIDCapacity]);
