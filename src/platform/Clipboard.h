#pragma once

#include <string>

namespace kelvane::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces whatever the clipboard holds with plain text.
    virtual void setPlainText(const std::string& text) = 0;
};

}  // namespace kelvane::platform
