#pragma once

#include "platform/AudioStatus.h"

namespace kelvane::platform {

// The layer's status for a PA_ERR_* code (0 stays 0): a missing, lost or
// unresponsive server is kAudioErrorNotRunning, a missing sink
// kAudioErrorBadObject, a refused access kAudioErrorNotPermitted. Remembers
// the code for this thread, as errno does, for pulseStatusText.
AudioStatus audioStatusFromPulseError(int error);

// The server's own text (pa_strerror) for a status: the last code this
// thread mapped when it maps to that status, else the code the status stands
// for, so a status the layer made itself still reads in the server's words.
const char* pulseStatusText(AudioStatus status) noexcept;

}  // namespace kelvane::platform
