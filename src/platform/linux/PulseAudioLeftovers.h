#pragma once

#include <cstdint>

#include "platform/linux/PulseAudioConnection.h"

namespace kelvane::platform {

// The start-up sweep: every tap sink whose owner (kPulseTapOwnerProperty) is
// not a client of the server any more, left by a run that crashed, has its
// streams moved back to the device it taps and is unloaded. Taps of a live
// process, ours included, are left alone. Main thread only; call it once
// before making taps. 0 or the PA_ERR_* code of the first failure (the sweep
// goes on past it); `repaired` counts the tap sinks unloaded.
int pulseRepairLeftoverTaps(PulseAudioConnection& connection, unsigned& repaired);

}  // namespace kelvane::platform
