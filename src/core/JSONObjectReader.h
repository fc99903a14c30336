#pragma once

#include "core/JSONDecodeError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

// Reads the members of one JSON object strictly: a member must be present
// (unless optional) and of exactly the expected JSON type. Nothing is
// converted between types; a failure raises JSONDecodeError.
class JSONObjectReader {
public:
    JSONObjectReader(const nlohmann::json& object, std::string_view typeName);

    [[nodiscard]] const nlohmann::json& member(std::string_view name) const;
    [[nodiscard]] bool boolean(std::string_view name) const;
    [[nodiscard]] double number(std::string_view name) const;
    [[nodiscard]] std::int64_t integer(std::string_view name) const;
    [[nodiscard]] std::string string(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> optionalString(std::string_view name) const;

    // A JSON string holding one of an enumeration's raw values.
    template <class Enum, class Parse>
    [[nodiscard]] static Enum parseRawValue(const nlohmann::json& value, std::string_view typeName, Parse parse) {
        if (!value.is_string()) {
            throw JSONDecodeError("Expected a string for " + std::string(typeName) + ".");
        }
        const auto& text = value.get_ref<const std::string&>();
        if (auto parsed = parse(text)) {
            return *parsed;
        }
        throw JSONDecodeError("Cannot initialize " + std::string(typeName) + " from invalid String value " + text +
                              ".");
    }

    template <class Enum, class Parse>
    [[nodiscard]] Enum rawValue(std::string_view name, std::string_view typeName, Parse parse) const {
        return parseRawValue<Enum>(member(name), typeName, parse);
    }

private:
    [[nodiscard]] JSONDecodeError typeMismatch(std::string_view name, std::string_view expected) const;

    const nlohmann::json& object_;
    std::string typeName_;
};

}  // namespace kelvane
