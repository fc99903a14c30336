#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/linux/PulseAudioConnection.h"

namespace kelvane::platform {

// Requests about sound cards. Off the mainloop thread only (the control
// thread); each takes the mainloop lock for its one exchange. Statuses are 0 or a PA_ERR_* code.
class PulseCardRequests {
public:
    explicit PulseCardRequests(PulseAudioConnection& connection) : connection_(connection) {}

    // The string properties of one port of a card: on HDMI and DisplayPort
    // ports the sound server puts the attached monitor's name there, from the
    // audio descriptor (ELD) the monitor sends. PA_ERR_NOENTITY when the card
    // or the port does not exist.
    int portProperties(std::uint32_t card, const std::string& port, std::map<std::string, std::string>& properties);

private:
    PulseAudioConnection& connection_;
};

}  // namespace kelvane::platform
