#include "platform/linux/PulseTapSinkSpec.h"

#include "platform/linux/PulseSinkClassification.h"

namespace kelvane::platform {

std::string pulseQuoted(std::string_view text, char quote) {
    std::string quoted(1, quote);
    for (const char c : text) {
        if (c == quote || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += quote;
    return quoted;
}

std::string pulseTapSinkModuleArguments(const PulseTapSinkSpec& spec) {
    const std::string properties = std::string("device.description=") + pulseQuoted(spec.description, '"') + " " +
                                   kPulseTapDeviceProperty + "=" + pulseQuoted(spec.tappedSinkName, '"') + " " +
                                   kPulseTapOwnerProperty + "=" +
                                   pulseQuoted(std::to_string(spec.ownerProcessID), '"');
    std::string arguments = "sink_name=" + pulseQuoted(spec.sinkName, '"') + " format=float32le rate=" +
                            std::to_string(spec.rate) + " channels=" + std::to_string(spec.channels);
    if (!spec.channelMap.empty()) arguments += " channel_map=" + pulseQuoted(spec.channelMap, '"');
    arguments += " sink_properties=" + pulseQuoted(properties, '\'');
    return arguments;
}

}  // namespace kelvane::platform
