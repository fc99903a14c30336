#pragma once

#include "platform/KeyGrabAvailability.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace kelvane::platform {

// Answers from the last probe until told something may have changed, so a
// refresh does not make the probe's short grabs (which can swallow a key press)
// every time. Marked stale at construction; `markStale` may be called from any
// thread, `keysAreFree` from the thread that refreshes.
class CachedKeyGrabAvailability : public KeyGrabAvailability {
public:
    explicit CachedKeyGrabAvailability(std::shared_ptr<KeyGrabAvailability> probe);

    bool keysAreFree() override;

    // The next `keysAreFree` probes again.
    void markStale() noexcept;

private:
    std::shared_ptr<KeyGrabAvailability> probe;
    std::atomic<bool> stale{true};
    std::atomic<bool> lastAnswer{false};
    std::mutex probing;
};

}  // namespace kelvane::platform
