/*
 * Derives a sink's transport from its recorded names and properties, without asking the server.
 * Text is lowered before it is compared, and the tests run from the most specific evidence to the
 * most general, so their order decides the result when several match. The volume rule builds on
 * the transport, while the tap marker is a separate lookup.
 */
#include "platform/linux/PulseSinkClassification.h"

#include <algorithm>
#include <cctype>

namespace kelvane::platform {
namespace {

std::string lowered(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes beyond ASCII can be in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value comes back lowered, but the key must match exactly. A missing property reads as empty
// text, which matches none of the values tested below.
std::string property(const PulseSinkRecord& sink, const std::string& key) {
    const auto found = sink.properties.find(key);
    return found == sink.properties.end() ? std::string() : lowered(found->second);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "[Out] DP1", "dp-output-0", "displayport-stereo", "output:dp-stereo"; not "a2dp_sink"
bool namesDisplayPort(const std::string& name) {
    if (contains(name, "displayport")) return true;
    for (std::size_t at = name.find("dp"); at != std::string::npos; at = name.find("dp", at + 1)) {
        // The character before "dp" may be neither letter nor digit, the one after may not be a
        // letter. In "a2dp_sink" the 2 before it rules the match out; in "[out] dp1" the space
        // before and the digit after are both allowed. The name must already be lowered.
        const bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(name[at - 1]));
        const bool endsWord = at + 2 == name.size() || !std::isalpha(static_cast<unsigned char>(name[at + 2]));
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool hasPropertyWithPrefix(const PulseSinkRecord& sink, const std::string& prefix) {
    // Relies on the map's key order: keys sharing a prefix stand together, so the first key not
    // below the prefix settles the matter.
    const auto found = sink.properties.lower_bound(prefix);
    return found != sink.properties.end() && found->first.rfind(prefix, 0) == 0;
}

}  // namespace

PulseSinkTransport pulseSinkTransport(const PulseSinkRecord& sink) {
    const std::string port = lowered(sink.activePortName);
    const std::string profile = property(sink, "device.profile.name");
    // Port and profile names come before the bus, since an HDMI or DisplayPort output on a PCI
    // card would otherwise end as builtIn. DisplayPort goes first, so a name with both words
    // counts as displayPort.
    if (namesDisplayPort(port) || namesDisplayPort(profile)) return PulseSinkTransport::displayPort;
    if (contains(port, "hdmi") || contains(profile, "hdmi")) return PulseSinkTransport::hdmi;

    const std::string bus = property(sink, "device.bus");
    const std::string api = property(sink, "device.api");
    if (bus == "bluetooth" || api.rfind("bluez", 0) == 0) return PulseSinkTransport::bluetooth;
    if (bus == "usb") return PulseSinkTransport::usb;

    const std::string driver = lowered(sink.driver);
    if (contains(driver, "raop") || hasPropertyWithPrefix(sink, "raop.")) return PulseSinkTransport::airPlay;
    if (contains(driver, "combine") || sink.properties.contains("combine.slaves") ||
        lowered(sink.ownerModuleName) == "module-combine-sink") {
        return PulseSinkTransport::aggregate;
    }
    if (bus == "pci" || property(sink, "device.form_factor") == "internal") return PulseSinkTransport::builtIn;
    return PulseSinkTransport::unknown;
}

bool pulseSinkExposesVolume(const PulseSinkRecord& sink) {
    if (sink.hardwareVolume) return true;
    const auto transport = pulseSinkTransport(sink);
    // An unknown transport counts as having a volume, so null and other virtual sinks answer true.
    return transport != PulseSinkTransport::hdmi && transport != PulseSinkTransport::displayPort;
}

std::optional<std::string> pulseTappedSinkName(const PulseSinkRecord& sink) {
    const auto found = sink.properties.find(kPulseTapDeviceProperty);
    // An empty marker counts as none. The name is returned as stored, not lowered, so it can be
    // compared with real sink names.
    if (found == sink.properties.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

}  // namespace kelvane::platform
