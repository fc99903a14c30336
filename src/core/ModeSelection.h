#pragma once

#include "core/ControlMode.h"
#include "core/DiagnosticIssue.h"

#include <vector>

namespace kelvane {

// The chosen control mode and the issues that explain it.
struct ModeSelection {
    ControlMode mode;
    std::vector<DiagnosticIssue> diagnostics;

    bool operator==(const ModeSelection&) const = default;
};

}  // namespace kelvane
