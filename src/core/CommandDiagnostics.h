#pragma once

#include "core/DiagnosticIssue.h"
#include "core/KelvaneError.h"

namespace kelvane {

// The issues a volume command or the on/off switch appends to the refreshed
// list. They last until the next refresh rebuilds it.

// The mode is `unavailable` or `disabled`.
[[nodiscard]] DiagnosticIssue commandNotControllableIssue();
// Applying the volume failed; the suggestion is the error's text.
[[nodiscard]] DiagnosticIssue commandFailedIssue(const KelvaneError& error);
// The DDC/CI write failed and software volume took over.
[[nodiscard]] DiagnosticIssue ddcFallbackIssue();
// Re-enabling could not restart the software pipeline; the suggestion is the error's text.
[[nodiscard]] DiagnosticIssue softwareRestoreFailedIssue(const KelvaneError& error);

}  // namespace kelvane
