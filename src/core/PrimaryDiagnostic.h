#pragma once

#include "core/KelvaneState.h"

#include <optional>
#include <string>

namespace kelvane {

// The message of the first error, else of the first issue of any severity;
// absent when control is switched off or there is no issue.
[[nodiscard]] std::optional<std::string> primaryDiagnostic(const KelvaneState& state);

}  // namespace kelvane
