#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace kelvane {

enum class DiagnosticSeverity {
    info,
    warning,
    error,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(DiagnosticSeverity value);
[[nodiscard]] std::optional<DiagnosticSeverity> parseDiagnosticSeverity(std::string_view text);

void to_json(nlohmann::json& json, DiagnosticSeverity value);
void from_json(const nlohmann::json& json, DiagnosticSeverity& value);

}  // namespace kelvane
