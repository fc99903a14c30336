#pragma once

#include "platform/AccessibilityTrust.h"

#include <functional>
#include <string>

namespace kelvane::platform {

// Trusted = an X11 connection can be made and no other client holds
// XF86AudioMute, XF86AudioLowerVolume or XF86AudioRaiseVolume: each is grabbed
// (checked) under every lock-modifier combination and released again.
//
// While this process's own key tap holds the keys, a grab from a second
// connection would fail against it; `ownGrabActive` says when that is so, and
// then the answer is trusted (the tap got the keys, so nobody else has them).
class X11AccessibilityTrust : public AccessibilityTrust {
public:
    // An empty display name means $DISPLAY.
    explicit X11AccessibilityTrust(std::string display = {}, std::function<bool()> ownGrab = {});

    bool isProcessTrusted() override;

private:
    std::string displayName;
    std::function<bool()> ownGrabActive;
};

} // namespace kelvane::platform
