/*
 * Computes the wait before a reconnect by repeated doubling under a cap.
 */
#include "platform/ReconnectPolicy.h"

#include <algorithm>

namespace kelvane::platform {

std::chrono::milliseconds ReconnectPolicy::delayAfter(unsigned failures) const {
    auto delay = std::max(first, std::chrono::milliseconds(1));
    // Stopping at `longest` prevents overflow for large counts. With the defaults, 5 failures
    // reach 1600 ms and return 1000.
    for (unsigned i = 0; i < failures && delay < longest; ++i) delay *= 2;
    return std::min(delay, std::max(longest, first));
}

}  // namespace kelvane::platform
