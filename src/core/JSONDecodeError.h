#pragma once

#include <stdexcept>
#include <string>

namespace kelvane {

// Raised when a JSON value cannot be read as a domain value: a missing member,
// a member of the wrong JSON type, an unknown raw value, or a malformed variant.
class JSONDecodeError : public std::runtime_error {
public:
    explicit JSONDecodeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kelvane
