#include "platform/CachedKeyGrabAvailability.h"

#include <utility>

namespace kelvane::platform {

CachedKeyGrabAvailability::CachedKeyGrabAvailability(std::shared_ptr<KeyGrabAvailability> freeProbe)
    : probe(std::move(freeProbe)) {}

bool CachedKeyGrabAvailability::keysAreFree() {
    std::lock_guard lock(probing);
    // Cleared before probing: a change reported during the probe asks for another.
    if (stale.exchange(false)) {
        lastAnswer = probe != nullptr && probe->keysAreFree();
    }
    return lastAnswer;
}

void CachedKeyGrabAvailability::markStale() noexcept { stale = true; }

}  // namespace kelvane::platform
