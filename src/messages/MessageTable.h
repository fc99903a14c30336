#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "messages/MessageID.h"

namespace kelvane {

// A text a person reads. "{0}", "{1}", ... stand for the arguments a caller
// passes; arity says how many the text takes.
struct MessageEntry {
    MessageID id;
    const char* key;
    const char* text;
    int arity;
};

// Every entry, in MessageID order.
[[nodiscard]] std::span<const MessageEntry> messageTable() noexcept;

// The text of an entry as it stands, placeholders included; NUL-terminated.
[[nodiscard]] const char* messageText(MessageID id) noexcept;

// The text with each "{n}" replaced by the n-th argument (nothing when there
// are fewer arguments).
[[nodiscard]] std::string formatMessage(MessageID id, std::initializer_list<std::string_view> arguments = {});

// formatMessage into a caller's buffer, cut to fit and NUL-terminated, for the
// native module, which writes its messages into buffers it is given. Nothing
// is written when buffer is null or capacity is 0. Never allocates.
void formatMessageInto(char* buffer, std::size_t capacity, MessageID id,
                       std::initializer_list<const char*> arguments) noexcept;

}  // namespace kelvane
