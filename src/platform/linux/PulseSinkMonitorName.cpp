/*
 * Picks the monitor's name out of a port's properties and trims it, answering an empty string at
 * the first condition that fails.
 */
#include "platform/linux/PulseSinkMonitorName.h"

#include <cctype>
#include <string_view>

#include "platform/linux/PulseSinkClassification.h"

namespace kelvane::platform {

std::string pulseSinkMonitorName(const PulseSinkRecord& sink,
                                 const std::map<std::string, std::string>& portProperties) {
    const auto transport = pulseSinkTransport(sink);
    if (transport != PulseSinkTransport::hdmi && transport != PulseSinkTransport::displayPort) return {};
    const auto name = portProperties.find("device.product.name");
    if (name == portProperties.end()) return {};
    std::string_view text = name->second;
    // std::isspace is undefined for negative values, which bytes of a non-ASCII name can be where
    // char is signed.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace kelvane::platform
