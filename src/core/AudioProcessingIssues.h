#pragma once

#include "core/AudioProcessingState.h"
#include "core/DiagnosticIssue.h"
#include "core/KelvaneError.h"

namespace kelvane {

// What the diagnostics report says about the equalizer: that it is active or
// available with the current preset, or why it is unavailable. Only exported,
// never kept in the state's list.
[[nodiscard]] DiagnosticIssue audioProcessingDiagnosticIssue(const AudioProcessingState& processing);

// Switching an output to software processing could not start the pipeline or
// apply its profile; the suggestion is the error's text.
[[nodiscard]] DiagnosticIssue softwareProcessingStartFailedIssue(const KelvaneError& error);

}  // namespace kelvane
