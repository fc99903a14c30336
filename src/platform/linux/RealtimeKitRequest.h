#pragma once

#include <sys/types.h>

#include <string>

namespace kelvane::platform {

// Asks RealtimeKit on the system bus to run thread `thread` of this process
// with real-time scheduling, at a modest priority within what it allows, and
// sets the process's RLIMIT_RTTIME as it requires. Blocks for at most a few
// seconds. Answers whether it was granted; when not, `why` says why (no
// bus, no RealtimeKit, refused, or built without libdbus).
bool requestRealtimeThread(pid_t thread, std::string& why);

}  // namespace kelvane::platform
