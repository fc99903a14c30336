#include "platform/linux/PulseBridgeWriteBudget.h"

#include <algorithm>

namespace kelvane::platform {

std::size_t PulseBridgeWriteBudget::writable(std::size_t room) {
    // The stream's count of what was asked for less what was written goes
    // below zero when we write past it, and reads as zero room until the
    // server's requests have made up for it: any room means all of it is played.
    if (room > 0) beyond_ = 0;
    return room + (headroom_ - std::min(beyond_, headroom_));
}

void PulseBridgeWriteBudget::wrote(std::size_t bytes, std::size_t room) {
    if (bytes > room) beyond_ += bytes - room;
}

}  // namespace kelvane::platform
