#pragma once

#include "platform/AudioStatus.h"

namespace kelvane::platform {

// The layer's status for a PA_ERR_* code (0 stays 0): a missing, lost or
// unresponsive server is kAudioErrorNotRunning, a missing sink
// kAudioErrorBadObject, a refused access kAudioErrorNotPermitted.
AudioStatus audioStatusFromPulseError(int error);

}  // namespace kelvane::platform
