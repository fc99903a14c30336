#pragma once

namespace kelvane::platform {

// A scheduled repeating timer. Destroying the handle invalidates it.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;

    // No further firing once this returns, not even one already due.
    virtual void invalidate() = 0;
    [[nodiscard]] virtual bool isValid() const = 0;
};

}  // namespace kelvane::platform
