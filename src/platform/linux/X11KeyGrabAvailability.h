#pragma once

#include "platform/KeyGrabAvailability.h"

#include <functional>
#include <string>

namespace kelvane::platform {

// Free = an X11 connection can be made and no other client holds
// XF86AudioMute, XF86AudioLowerVolume or XF86AudioRaiseVolume: each is grabbed
// (checked) under every lock-modifier combination and released again.
//
// While this process's own key tap holds the keys, a grab from a second
// connection would fail against it; `ownGrabActive` says when that is so, and
// then the keys count as free (the tap got them, so nobody else has them).
class X11KeyGrabAvailability : public KeyGrabAvailability {
public:
    // An empty display name means $DISPLAY.
    explicit X11KeyGrabAvailability(std::string display = {}, std::function<bool()> ownGrab = {});

    bool keysAreFree() override;

private:
    std::string displayName;
    std::function<bool()> ownGrabActive;
};

}  // namespace kelvane::platform
