/*
 * Answers the process trust question with a flag that callers set directly.
 */
#pragma once

#include "platform/AccessibilityTrust.h"

namespace kelvane::platform {

class FakeAccessibilityTrust : public AccessibilityTrust {
public:
    bool trusted = true;

    bool isProcessTrusted() override { return trusted; }
};

} // namespace kelvane::platform
