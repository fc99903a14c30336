#pragma once

#include <cstddef>
#include <string>

namespace kelvane {

// The text a native function wrote into a message buffer: the bytes up to the
// first NUL (or the whole buffer when it holds none), as UTF-8 with every
// ill-formed sequence replaced by U+FFFD, so a message cut inside a character
// still reads as valid text.
[[nodiscard]] std::string nativeMessageText(const char* buffer, std::size_t capacity);

}  // namespace kelvane
