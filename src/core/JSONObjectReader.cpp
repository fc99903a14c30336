/*
 * Reads typed members out of one JSON object and turns every mismatch into a `JSONDecodeError`
 * naming the key and the type being decoded. The required readers fetch through `member`, which
 * rejects an absent key, and then check the JSON type before converting.
 */
#include "core/JSONObjectReader.h"

#include <limits>

namespace kelvane {

JSONObjectReader::JSONObjectReader(const nlohmann::json& object, std::string_view typeName)
    : object_(object), typeName_(typeName) {
    // Checked up front, so the lookups below can rely on having an object.
    if (!object_.is_object()) {
        throw JSONDecodeError("Expected an object for " + typeName_ + ".");
    }
}

const nlohmann::json& JSONObjectReader::member(std::string_view name) const {
    const auto found = object_.find(name);
    if (found == object_.end()) {
        throw JSONDecodeError("No value associated with key " + std::string(name) + " in " + typeName_ + ".");
    }
    return *found;
}

// Returns the error instead of throwing it, so the `throw` stays visible at each call.
JSONDecodeError JSONObjectReader::typeMismatch(std::string_view name, std::string_view expected) const {
    return JSONDecodeError("Expected " + std::string(expected) + " for key " + std::string(name) + " in " +
                           typeName_ + ".");
}

bool JSONObjectReader::boolean(std::string_view name) const {
    const auto& value = member(name);
    if (!value.is_boolean()) {
        throw typeMismatch(name, "a boolean");
    }
    return value.get<bool>();
}

double JSONObjectReader::number(std::string_view name) const {
    const auto& value = member(name);
    // Integers count as numbers too: a stored 60 reads as 60.0.
    if (!value.is_number()) {
        throw typeMismatch(name, "a number");
    }
    return value.get<double>();
}

std::int64_t JSONObjectReader::integer(std::string_view name) const {
    const auto& value = member(name);
    // Tested before the general integer check, which also accepts unsigned values. Without the
    // range test, 9223372036854775808, one above the signed maximum, would convert to a negative
    // number.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw typeMismatch(name, "a 64-bit signed integer");
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    // Rejects floating-point values even when they are whole, such as 2.0.
    if (!value.is_number_integer()) {
        throw typeMismatch(name, "an integer");
    }
    return value.get<std::int64_t>();
}

std::string JSONObjectReader::string(std::string_view name) const {
    const auto& value = member(name);
    if (!value.is_string()) {
        throw typeMismatch(name, "a string");
    }
    return value.get<std::string>();
}

std::optional<std::string> JSONObjectReader::optionalString(std::string_view name) const {
    const auto found = object_.find(name);
    // Looks the key up directly because `member` would throw; an explicit null counts as absent,
    // but any other non-string is an error.
    if (found == object_.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw typeMismatch(name, "a string");
    }
    return found->get<std::string>();
}

}  // namespace kelvane
