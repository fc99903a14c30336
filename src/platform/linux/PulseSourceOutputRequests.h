#pragma once

#include <pulse/introspect.h>

#include <cstdint>
#include <vector>

#include "platform/linux/PulseAudioConnection.h"

namespace kelvane::platform {

// One recording stream as the layer sees it.
struct PulseSourceOutputRecord {
    std::uint32_t index = 0;
    std::uint32_t source = 0;

    bool operator==(const PulseSourceOutputRecord&) const = default;
};

// Listing and moving recording streams. Never on the mainloop thread; each
// call is one synchronous exchange. Statuses are 0 or a PA_ERR_* code.
class PulseSourceOutputRequests {
public:
    explicit PulseSourceOutputRequests(PulseAudioConnection& connection) : connection_(connection) {}

    int sourceOutputs(std::vector<PulseSourceOutputRecord>& outputs);
    int move(std::uint32_t sourceOutput, std::uint32_t source);

private:
    PulseAudioConnection& connection_;
};

}  // namespace kelvane::platform
