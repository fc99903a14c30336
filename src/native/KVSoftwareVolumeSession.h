#pragma once

#include <atomic>
#include <cstdint>

#include "native/KVBiquadCoefficients.h"
#include "native/KVSampleFormat.h"
#include "native/KVSoftwareEQProfile.h"
#include "native/KVSoftwareLevels.h"
#include "platform/AudioDeviceIOProc.h"
#include "platform/AudioStreamDescription.h"

constexpr std::uint32_t KVSoftwareEQBandsPerBank = KVSoftwareEQBandCapacity;
constexpr std::uint32_t KVSoftwareFilterChannelSlots = 8;

// One bank of equalizer coefficients, each value a single relaxed atomic so
// the IO thread may read while the control side writes the other bank.
struct KVSoftwareEQBank {
    struct Band {
        std::atomic<float> b0;
        std::atomic<float> b1;
        std::atomic<float> b2;
        std::atomic<float> a1;
        std::atomic<float> a2;
    };
    Band bands[KVSoftwareEQBandsPerBank];
};

// Direct Form I history of one band of one channel slot.
struct KVBiquadHistory {
    float x1;
    float x2;
    float y1;
    float y2;
};

// A running software volume session. Threads: the platform handles and the
// stream parameters are written on the control side before the IO callback
// starts and only read afterwards; the atomics are shared between the control
// side and the IO thread, each read and written whole; filterState belongs to
// the IO thread.
struct KVSoftwareVolumeSession {
    // Platform handles, 0 or null until each exists.
    kelvane::platform::AudioObjectID tapID;
    kelvane::platform::AudioObjectID aggregateDeviceID;
    kelvane::platform::AudioDeviceIOProcID ioProcID;

    // Written by the control side, sampled once per IO cycle.
    std::atomic<float> gain;  // within [0, 1]
    std::atomic<bool> eqEnabled;
    std::atomic<float> preampGain;  // linear

    // Written by the IO thread once per cycle, read by the control side.
    std::atomic<float> levelL;
    std::atomic<float> levelR;
    std::atomic<float> peakL;
    std::atomic<float> peakR;
    std::atomic<std::int32_t> clipHoldFrames;

    // Two coefficient banks. The control side designs into the bank that
    // activeBank does not name, then publishes it by storing activeBank
    // (release); each IO cycle loads activeBank (acquire) and copies that
    // bank, so a cycle runs one whole design. Only two updates landing within
    // one such copy could mix designs, and then only for that cycle.
    KVSoftwareEQBank coefficients[2];
    std::atomic<std::uint32_t> activeBank;

    // Channel slots 0 to 6 are channels 0 to 6; every higher channel uses slot 7.
    KVBiquadHistory filterState[KVSoftwareFilterChannelSlots][KVSoftwareEQBandsPerBank];

    // The IO thread's own: the design and preamp the last cycle ended on, from which a
    // changed design is reached step by step within one cycle. Not valid while the
    // equalizer is off or before its first cycle.
    KVBiquadCoefficients appliedCoefficients[KVSoftwareEQBandsPerBank];
    float appliedPreampGain;
    bool appliedValid;
    // Likewise the gain the last cycle ended on; not valid before the first cycle.
    float appliedGain;
    bool appliedGainValid;

    double sampleRate;  // Hz
    std::uint32_t channelCount;
    bool nonInterleaved;
    KVSampleFormat sampleFormat;
};

// A zero-filled record with the starting values (gain KVClampGain(initialGain),
// preamp 1, identity coefficients, 48000 Hz, 2 interleaved float32 channels),
// or null when memory runs out. Release it with KVSoftwareVolumeSessionFree.
KVSoftwareVolumeSession* KVSoftwareVolumeSessionAllocate(float initialGain);
// Frees the record only; a null session does nothing.
void KVSoftwareVolumeSessionFree(KVSoftwareVolumeSession* session);
// Takes the stream parameters of a tapped stream: its rate (48000 when not
// above 0), channels (2 when 0), interleaving, and the resolved format.
void KVSoftwareVolumeSessionApplyStreamDescription(KVSoftwareVolumeSession* session,
                                                   const kelvane::platform::AudioStreamDescription& description,
                                                   KVSampleFormat format);

// The coefficients of band (0 to 4) the IO thread currently uses.
KVBiquadCoefficients KVSoftwareVolumeSessionActiveCoefficients(const KVSoftwareVolumeSession* session,
                                                               std::uint32_t band);

// Control side, while audio runs. Null sessions are ignored.
void KVSoftwareVolumeSessionSetGain(KVSoftwareVolumeSession* session, float gain);
void KVSoftwareVolumeSessionSetEQProfile(KVSoftwareVolumeSession* session, const KVSoftwareEQProfile* profile);
// With a null session reads all zeros, not clipping; a null outLevels does nothing.
void KVSoftwareVolumeSessionReadLevels(const KVSoftwareVolumeSession* session, KVSoftwareLevels* outLevels);
