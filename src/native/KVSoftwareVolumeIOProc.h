#pragma once

#include <cstdint>

#include "native/KVSoftwareVolumeSession.h"
#include "platform/AudioBufferList.h"
#include "platform/AudioDeviceIOProc.h"

// The session's IO callback (an AudioDeviceIOProc; clientData is the
// session). Copies each input buffer into the matching output buffer and
// processes it there in place: gain, then with the equalizer on the preamp and
// five peaking bands, then the limit to [-1, 1]; then updates the meters.
// Runs on the IO thread only: allocates nothing, locks nothing, waits for
// nothing. Always answers 0.
std::int32_t KVSoftwareVolumeIOProc(kelvane::platform::AudioObjectID device,
                                    const kelvane::platform::AudioTimeStamp* now,
                                    const kelvane::platform::AudioBufferList* inputData,
                                    const kelvane::platform::AudioTimeStamp* inputTime,
                                    kelvane::platform::AudioBufferList* outputData,
                                    const kelvane::platform::AudioTimeStamp* outputTime, void* clientData);

// One sample of one channel through gain, equalizer (when eqEnabled) and
// limit. Sets *clipped when the sample went beyond full scale before the
// limit; never clears it. A non-finite result gives 0.
float KVProcessSample(KVSoftwareVolumeSession* session, std::uint32_t channel, bool eqEnabled, bool* clipped,
                      float sample, float gain, float preampGain);

// Raises *levelL (channel 0) or *levelR (channel 1) to magnitude when it is
// larger; other channels are not metered.
void KVUpdateChannelLevel(std::uint32_t channel, float* levelL, float* levelR, float magnitude);
