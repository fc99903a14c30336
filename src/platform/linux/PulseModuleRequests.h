#pragma once

#include <cstdint>
#include <string>

#include "platform/linux/PulseAudioConnection.h"

namespace kelvane::platform {

// Loading and unloading server modules. Main thread only; each call is one
// synchronous exchange. Statuses are 0 or a PA_ERR_* code.
class PulseModuleRequests {
public:
    explicit PulseModuleRequests(PulseAudioConnection& connection) : connection_(connection) {}

    // `arguments` must already be quoted for the module (PulseTapSinkArguments.h).
    int load(const std::string& module, const std::string& arguments, std::uint32_t& index);
    int unload(std::uint32_t index);
    // PA_ERR_NOENTITY when there is no such module.
    int name(std::uint32_t index, std::string& name);

private:
    PulseAudioConnection& connection_;
};

}  // namespace kelvane::platform
