#pragma once

#include "core/DiagnosticCode.h"
#include "core/DiagnosticSeverity.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <utility>

namespace kelvane {

// One entry of the diagnostics list: data shown to the user, not a log line.
struct DiagnosticIssue {
    DiagnosticCode code = DiagnosticCode::commandIgnored;
    DiagnosticSeverity severity = DiagnosticSeverity::info;
    // One sentence shown to the user.
    std::string message;
    // What the user can do about it.
    std::optional<std::string> recoverySuggestion;

    bool operator==(const DiagnosticIssue&) const = default;
};

void to_json(nlohmann::json& json, const DiagnosticIssue& value);
void from_json(const nlohmann::json& json, DiagnosticIssue& value);

}  // namespace kelvane
