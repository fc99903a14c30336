/*
 * Builds sessions and equalizer profiles for tests. makeSession allocates a session with the
 * requested gain, writes the stream shape straight into its fields, and returns an owning handle
 * that frees it through the matching library call.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "native/KVSoftwareVolumeSession.h"

namespace kelvane::test {

struct SessionDeleter {
    void operator()(KVSoftwareVolumeSession* session) const { KVSoftwareVolumeSessionFree(session); }
};
using UniqueSession = std::unique_ptr<KVSoftwareVolumeSession, SessionDeleter>;

struct SessionShape {
    KVSampleFormat format = KVSampleFormat::float32;
    std::uint32_t channels = 2;
    bool nonInterleaved = false;
    double sampleRate = 48000.0;
    float gain = 1.0f;
};

// A session record as creation leaves it for a tapped stream of this shape.
inline UniqueSession makeSession(const SessionShape& shape = {}) {
    UniqueSession session(KVSoftwareVolumeSessionAllocate(shape.gain));
    session->sampleFormat = shape.format;
    session->channelCount = shape.channels;
    session->nonInterleaved = shape.nonInterleaved;
    session->sampleRate = shape.sampleRate;
    return session;
}

inline KVSoftwareEQProfile flatProfile(bool enabled = true, float preampDB = 0.0f) {
    // Value initialisation zeroes whatever the lines below leave unset.
    KVSoftwareEQProfile profile{};
    profile.enabled = enabled;
    profile.preampDB = preampDB;
    profile.bandCount = 5;
    const float frequencies[5] = {60.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
    // Each band gets a frequency and a zero second value, so a test that wants an active band has
    // to change it afterwards.
    for (std::uint32_t k = 0; k < 5; ++k) profile.bands[k] = {frequencies[k], 0.0f};
    return profile;
}

}  // namespace kelvane::test
