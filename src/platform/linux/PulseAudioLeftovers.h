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

// The crash guard's sweep: every tap sink whose owner is `ownerProcessID`,
// which the caller knows to be dead, is drained the same way, whether or not
// the server still lists the dead owner's client. `drained` counts them.
int pulseDrainTapsOwnedBy(PulseAudioConnection& connection, std::uint32_t ownerProcessID, unsigned& drained);

}  // namespace kelvane::platform
