#pragma once

#include "platform/AccessibilityTrust.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace kelvane::platform {

// Answers from the last probe until told something may have changed, so a
// refresh does not make the probe's short grabs (which can swallow a key press)
// every time. Marked stale at construction; `markStale` may be called from any
// thread, `isProcessTrusted` from the thread that refreshes.
class CachedAccessibilityTrust : public AccessibilityTrust {
public:
    explicit CachedAccessibilityTrust(std::shared_ptr<AccessibilityTrust> probe);

    bool isProcessTrusted() override;

    // The next `isProcessTrusted` probes again.
    void markStale() noexcept;

private:
    std::shared_ptr<AccessibilityTrust> probe;
    std::atomic<bool> stale{true};
    std::atomic<bool> lastAnswer{false};
    std::mutex probing;
};

} // namespace kelvane::platform
