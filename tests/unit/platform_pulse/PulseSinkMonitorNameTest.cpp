/*
 * Checks which monitor name a sink gets: the product name its active port carries when the port or
 * profile marks the sink as HDMI, and an empty string otherwise. Each case passes one sink record
 * and one map of port properties and compares the returned text. The records come from one helper,
 * so they differ only in port name and sink properties.
 */
#include "platform/linux/PulseSinkMonitorName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kelvane::platform::pulseSinkMonitorName;
using kelvane::platform::PulseSinkRecord;
using Properties = std::map<std::string, std::string>;

PulseSinkRecord sinkOn(const std::string& port, const Properties& properties = {}) {
    PulseSinkRecord sink;
    // The name says HDMI in the analog and USB cases too, so their empty results show that the
    // sink's name alone does not make it a monitor.
    sink.name = "alsa_output.pci-0000_01_00.1.hdmi-stereo";
    sink.activePortName = port;
    sink.properties = properties;
    sink.card = 3;
    return sink;
}

TEST(PulseSinkMonitorName, TheActivePortsProductNameOnHDMIAndDisplayPortSinks) {
    struct Case {
        std::string name;
        PulseSinkRecord sink;
        Properties port;
        std::string expected;
    };
    const Properties lg = {{"device.icon_name", "video-display"}, {"device.product.name", "LG HDR 4K"}};
    const Case cases[] = {
        {"HDMI port", sinkOn("hdmi-output-1"), lg, "LG HDR 4K"},
        {"HDMI by profile", sinkOn("", {{"device.profile.name", "hdmi-stereo-extra1"}}), lg, "LG HDR 4K"},
        // One driver pads the name with a line feed and spaces.
        {"padded", sinkOn("hdmi-output-0"), {{"device.product.name", "27QHD240\n    "}}, "27QHD240"},
        {"no name on the port", sinkOn("hdmi-output-0"), {{"device.icon_name", "video-display"}}, ""},
        {"analog speakers",
         sinkOn("analog-output-speaker", {{"device.bus", "pci"}, {"device.form_factor", "internal"}}),
         {{"device.product.name", "Built-in Audio"}},
         ""},
        {"USB headset", sinkOn("", {{"device.bus", "usb"}}), {{"device.product.name", "Headset"}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pulseSinkMonitorName(c.sink, c.port), c.expected) << c.name;
    }
}

}  // namespace
