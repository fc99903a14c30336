#pragma once

#include <chrono>

namespace kelvane::platform {

// How long a connection to a service that went away waits before its next
// attempt: `first` after the first failure, doubling with each further one,
// never more than `longest`, so a service that comes back is found within
// `longest` plus one attempt while one that stays away costs little.
struct ReconnectPolicy {
    std::chrono::milliseconds first{50};
    std::chrono::milliseconds longest{1000};

    // `failures` counts the attempts that failed since the last success (0
    // right after the connection was lost).
    [[nodiscard]] std::chrono::milliseconds delayAfter(unsigned failures) const;
};

}  // namespace kelvane::platform
