#pragma once

namespace kelvane::platform {

// Whether the volume keys are free for this process's global key grab: no
// other program holds them.
class KeyGrabAvailability {
public:
    virtual ~KeyGrabAvailability() = default;

    virtual bool keysAreFree() = 0;
};

}  // namespace kelvane::platform
