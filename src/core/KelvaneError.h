#pragma once

#include <exception>
#include <string>
#include <utility>

namespace kelvane {

// The one failure the ports raise. `what()` and `text()` give the text shown in
// diagnostics: the case name, or for `commandFailed` the case name followed by
// the message as a quoted, escaped literal: commandFailed("DDC/CI write failed.").
class KelvaneError : public std::exception {
public:
    enum class Kind { commandFailed, noOutputDevice, unsupportedDevice };

    // A human-readable reason, meant for the user.
    [[nodiscard]] static KelvaneError commandFailed(std::string message) {
        return KelvaneError(Kind::commandFailed, std::move(message));
    }
    [[nodiscard]] static KelvaneError noOutputDevice() { return KelvaneError(Kind::noOutputDevice, {}); }
    [[nodiscard]] static KelvaneError unsupportedDevice() { return KelvaneError(Kind::unsupportedDevice, {}); }

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The payload of `commandFailed`; empty for the other cases.
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    [[nodiscard]] const char* what() const noexcept override { return text_.c_str(); }

    bool operator==(const KelvaneError& other) const noexcept {
        return kind_ == other.kind_ && message_ == other.message_;
    }

private:
    KelvaneError(Kind kind, std::string message);

    Kind kind_;
    std::string message_;
    std::string text_;
};

}  // namespace kelvane
