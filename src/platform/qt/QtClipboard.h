#pragma once

#include "platform/Clipboard.h"

namespace kelvane::platform {

// The desktop clipboard (not the X11 selection). Needs a QGuiApplication.
class QtClipboard : public Clipboard {
public:
    void setPlainText(const std::string& text) override;
};

}  // namespace kelvane::platform
