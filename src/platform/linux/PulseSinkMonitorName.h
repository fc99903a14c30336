#pragma once

#include <map>
#include <string>

#include "platform/linux/PulseSinkRecord.h"

namespace kelvane::platform {

// The name of the monitor an HDMI or DisplayPort sink plays on, as its active
// port's properties carry it (`device.product.name`, from the monitor's audio
// descriptor), without the padding some drivers leave around it. Empty for
// other sinks and when the port carries no name.
std::string pulseSinkMonitorName(const PulseSinkRecord& sink,
                                 const std::map<std::string, std::string>& portProperties);

}  // namespace kelvane::platform
