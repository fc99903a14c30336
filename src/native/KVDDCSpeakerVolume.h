#pragma once

#include <cstdint>

// A monitor's speaker volume (VCP 0x62) as read; a reported maximum of 0 is
// stored as 100.
struct KVDDCSpeakerVolume {
    std::uint32_t current;
    std::uint32_t maximum;
};
