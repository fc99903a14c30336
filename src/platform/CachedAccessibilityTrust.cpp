#include "platform/CachedAccessibilityTrust.h"

#include <utility>

namespace kelvane::platform {

CachedAccessibilityTrust::CachedAccessibilityTrust(std::shared_ptr<AccessibilityTrust> trustProbe)
    : probe(std::move(trustProbe)) {}

bool CachedAccessibilityTrust::isProcessTrusted() {
    std::lock_guard lock(probing);
    // Cleared before probing: a change reported during the probe asks for another.
    if (stale.exchange(false)) {
        lastAnswer = probe != nullptr && probe->isProcessTrusted();
    }
    return lastAnswer;
}

void CachedAccessibilityTrust::markStale() noexcept { stale = true; }

} // namespace kelvane::platform
