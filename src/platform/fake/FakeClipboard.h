#pragma once

#include "platform/Clipboard.h"

#include <string>
#include <vector>

namespace kelvane::platform {

class FakeClipboard : public Clipboard {
public:
    // Every text put there, the current one last.
    std::vector<std::string> texts;

    void setPlainText(const std::string& text) override { texts.push_back(text); }
};

}  // namespace kelvane::platform
