#pragma once

namespace kelvane::platform {

// Whether this process may capture the volume keys system-wide.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;

    virtual bool isProcessTrusted() = 0;
};

} // namespace kelvane::platform
