#pragma once

#include <cstdint>

#include "platform/AudioBufferList.h"
#include "platform/AudioPropertyAddress.h"
#include "platform/AudioStatus.h"

namespace kelvane::platform {

// When an IO cycle happens, in the device's sample clock and the host's clock.
struct AudioTimeStamp {
    double mSampleTime = 0.0;
    std::uint64_t mHostTime = 0;
};

// An IO callback. Runs on the device's real-time IO thread once per IO cycle:
// inputData holds what the device captured (for the software volume bridge,
// what the tap captured), outputData the buffers to fill for playback.
using AudioDeviceIOProc = AudioStatus (*)(AudioObjectID device, const AudioTimeStamp* now,
                                          const AudioBufferList* inputData, const AudioTimeStamp* inputTime,
                                          AudioBufferList* outputData, const AudioTimeStamp* outputTime,
                                          void* clientData);

// Opaque handle of a registered IO callback; null names none. Never
// dereferenced by callers; each layer gives it its own meaning.
struct AudioDeviceIOProcRegistration;
using AudioDeviceIOProcID = AudioDeviceIOProcRegistration*;

}  // namespace kelvane::platform
