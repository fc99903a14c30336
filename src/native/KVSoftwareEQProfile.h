#pragma once

#include <cstdint>

// One equalizer band as the control side asks for it.
struct KVSoftwareEQBand {
    float frequencyHz;
    float gainDB;

    bool operator==(const KVSoftwareEQBand&) const = default;
};

constexpr std::uint32_t KVSoftwareEQBandCapacity = 5;

// The equalizer a session applies: a preamp and up to five peaking bands;
// only the first bandCount entries of bands are meaningful.
struct KVSoftwareEQProfile {
    bool enabled;
    float preampDB;
    std::uint32_t bandCount;
    KVSoftwareEQBand bands[KVSoftwareEQBandCapacity];

    bool operator==(const KVSoftwareEQProfile&) const = default;
};
