/*
 * Checks which I2C buses and displays are found on Linux, using a made-up sysfs and dev tree in
 * place of the real ones. A test first fills a FakeSysfsTree with connectors, adapters and nodes,
 * then builds LinuxI2CBusLayer or LinuxDisplayList on its two roots and compares the whole result,
 * order included. DRM connectors are the first source; adapter names decide where there are no
 * connectors, or where a connected one has no bus. The two classes differ over built-in panels,
 * which the display list shows and the bus layer leaves out.
 */
#include "fixtures/EDIDBlock.h"
#include "fixtures/FakeSysfsTree.h"
#include "platform/linux/LinuxDisplayList.h"
#include "platform/linux/LinuxI2CBusLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kelvane::platform::I2CBus;
using kelvane::platform::I2CStatus;
using kelvane::platform::LinuxDisplayList;
using kelvane::platform::LinuxI2CBusLayer;
using kelvane::platform::OnlineDisplay;
using kelvane::testing::FakeSysfsTree;
using Connector = FakeSysfsTree::Connector;

// Keeps the order of the buses, since the order is part of what the tests compare.
std::vector<std::string> names(const std::vector<I2CBus>& buses) {
    std::vector<std::string> result;
    for (const auto& bus : buses) result.push_back(bus.name);
    return result;
}

// A laptop panel and two monitors on card0 (one DisplayPort through its AUX
// channel), an unplugged port, and a second card with one monitor.
void laptopWithTwoMonitors(FakeSysfsTree& tree, bool withConnectorIDs) {
    // Without IDs each connector gets nullopt, which sends both classes to their ordering by name.
    const auto id = [withConnectorIDs](std::uint32_t value) {
        return withConnectorIDs ? std::optional<std::uint32_t>(value) : std::nullopt;
    };
    tree.addConnector(Connector(0, "eDP-1").ddc(3).id(id(77)));
    tree.addConnector(Connector(0, "HDMI-A-1").ddc(5).id(id(85)));
    tree.addConnector(Connector(0, "DP-1").aux(7).id(id(92)));
    tree.addConnector(Connector(0, "DP-2").unplugged().ddc(8).id(id(100)));
    tree.addConnector(Connector(1, "HDMI-A-2").ddc(11).id(id(40)));
    for (unsigned bus : {3u, 5u, 7u, 8u, 11u}) tree.addDevNode(bus);
}

// Cards come first and IDs count within a card: 85 (i2c-5) and 92 (i2c-7) on card0, then 40
// (i2c-11) on card1, though 40 is the lowest. DP-2 is unplugged, so i2c-8 is left out even though
// its node exists.
TEST(LinuxI2CBusLayer, ConnectedExternalConnectorsBusesInCardAndConnectorOrder) {
    FakeSysfsTree tree;
    laptopWithTwoMonitors(tree, /*withConnectorIDs=*/true);
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    const auto buses = layer.buses();
    // The laptop panel's i2c-3 is never walked: built-in panels have no DDC/CI speakers.
    EXPECT_EQ(names(buses), (std::vector<std::string>{"i2c-5", "i2c-7", "i2c-11"}));
    ASSERT_FALSE(buses.empty());
    EXPECT_EQ(buses.front().devicePath, (tree.dev() / "i2c-5").string());
}

TEST(LinuxI2CBusLayer, WithoutConnectorIDsConnectorsGoByName) {
    FakeSysfsTree tree;
    laptopWithTwoMonitors(tree, /*withConnectorIDs=*/false);
    // The bus number plays no part in the order: DP-10 on i2c-20 comes before HDMI-A-1 on i2c-5,
    // because its name sorts first.
    tree.addConnector(Connector(0, "DP-10").ddc(20));
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    // DP-1, DP-2 (unplugged), DP-10, HDMI-A-1, eDP-1 (built in); then card1.
    EXPECT_EQ(names(layer.buses()), (std::vector<std::string>{"i2c-7", "i2c-20", "i2c-5", "i2c-11"}));
}

// The adapter name alone decides here, so i2c-1, which has none, is left out along with the two
// system adapters. The order is by number: as text, i2c-10 would come before i2c-2.
TEST(LinuxI2CBusLayer, WithoutDrmConnectorsTakesDisplayAdaptersFromDev) {
    FakeSysfsTree tree;
    tree.addCard(0);  // a card, but no connectors: the driver publishes none
    tree.addDevNode(0, "SMBus I801 adapter at efa0");
    tree.addDevNode(1);
    tree.addDevNode(2, "NVIDIA i2c adapter 1 at 1:00.0");
    tree.addDevNode(10, "NVIDIA i2c adapter 8 at 1:00.0");
    tree.addDevNode(9, "AMDGPU DM i2c hw bus 0");
    tree.addDevNode(4, "Synopsys DesignWare I2C adapter");
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    EXPECT_EQ(names(layer.buses()), (std::vector<std::string>{"i2c-2", "i2c-9", "i2c-10"}));
}

// Listing the bus lets open fail with missingNode, which a caller can report; leaving it out would
// look the same as having no display adapter. The SMBus adapter is still dropped by its name.
TEST(LinuxI2CBusLayer, AdaptersWithoutANodeAreStillListedSoTheMissingModuleShows) {
    FakeSysfsTree tree;
    tree.addAdapter(3, "NVIDIA i2c adapter 3 at 1:00.0", /*withNode=*/false);
    tree.addAdapter(4, "SMBus I801 adapter at efa0", /*withNode=*/false);
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    const auto buses = layer.buses();
    ASSERT_EQ(names(buses), (std::vector<std::string>{"i2c-3"}));
    I2CStatus failure = I2CStatus::ok;
    EXPECT_EQ(layer.open(buses.front(), &failure), nullptr);
    EXPECT_EQ(failure, I2CStatus::missingNode);
}

// The proprietary driver with modesetting: connectors, but no ddc links.
TEST(LinuxI2CBusLayer, ConnectorsWithoutABusFallBackToTheDisplayAdapters) {
    FakeSysfsTree tree;
    tree.addConnector(Connector(0, "eDP-1").ddc(3));
    tree.addConnector(Connector(0, "HDMI-A-1").ddc(8));
    // This connected monitor without a bus is what brings on the scan. Of the adapters with
    // display names, 3 belongs to the panel and 8 is already listed, which leaves 4 and 5 in
    // number order; 6 fails on its name.
    tree.addConnector(Connector(1, "DP-1"));
    tree.addConnector(Connector(1, "HDMI-A-2").unplugged());
    tree.addDevNode(3, "i915 gmbus dpc");
    tree.addDevNode(8, "i915 gmbus dpb");
    tree.addDevNode(5, "NVIDIA i2c adapter 5 at 1:00.0");
    tree.addDevNode(4, "NVIDIA i2c adapter 4 at 1:00.0");
    tree.addDevNode(6, "SMBus I801 adapter at efa0");
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    // HDMI-A-1's own bus first; then the scan, without the panel's bus or one already listed.
    EXPECT_EQ(names(layer.buses()), (std::vector<std::string>{"i2c-8", "i2c-4", "i2c-5"}));
}

// One connector is enough to rule out the scan, even unplugged: i2c-2 has a display adapter's name
// and is still not used. Only a connected connector that lacks a bus opens the way to the
// adapters.
TEST(LinuxI2CBusLayer, DevNodesAreNotUsedWhenDrmConnectorsExist) {
    FakeSysfsTree tree;
    tree.addConnector(Connector(0, "HDMI-A-1").unplugged().ddc(5));
    tree.addDevNode(2, "NVIDIA i2c adapter 1 at 1:00.0");
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    EXPECT_TRUE(layer.buses().empty());
}

// The scan relies on this check to keep monitor messages off buses that may carry other chips,
// such as SMBus. An adapter without a name counts as no display.
TEST(LinuxI2CBusLayer, DisplayAdapterNames) {
    struct Case {
        const char* name;
        bool display;
    };
    const Case cases[] = {
        {"NVIDIA i2c adapter 1 at 1:00.0", true},
        {"nvkm-0000:01:00.0-bus-0005", true},
        {"AMDGPU DM i2c hw bus 2", true},
        {"AMDGPU DM aux hw bus 1", true},
        {"i915 gmbus dpb", true},
        {"DPDDC-B", true},
        {"Radeon i2c bit bus 0x90", true},
        {"SMBus I801 adapter at efa0", false},
        {"Synopsys DesignWare I2C adapter", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinuxI2CBusLayer::isDisplayAdapterName(c.name), c.display) << c.name;
    }
}

TEST(LinuxI2CBusLayer, OpeningAndTransactionFailuresAreStatuses) {
    FakeSysfsTree tree;
    tree.addDevNode(5);
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    // Starts as ok, so the check below shows that open itself wrote the reason.
    I2CStatus failure = I2CStatus::ok;
    EXPECT_EQ(layer.open({"i2c-6", (tree.dev() / "i2c-6").string()}, &failure), nullptr) << "missing node";
    EXPECT_EQ(failure, I2CStatus::missingNode);

    // A plain file opens but serves neither I2C_SLAVE nor I2C_RDWR.
    auto connection = layer.open({"i2c-5", (tree.dev() / "i2c-5").string()}, nullptr);
    ASSERT_NE(connection, nullptr);
    const std::uint8_t message[] = {0x51, 0x82, 0x01, 0x62, 0xDE};
    std::uint8_t reply[16] = {};
    // 0x37 is the DDC/CI address of a monitor. The refused I2C_SLAVE is not reported by itself;
    // the status comes from the write, which has failed on both paths by then.
    EXPECT_EQ(connection->transact(0x37, message, std::chrono::milliseconds(0), reply), I2CStatus::writeFailed);
}

// Built-in panels are listed and marked true, going by the eDP, LVDS and DSI names, and a panel
// without a bus is still a display. Within card1 the IDs 40 to 43 set the order. The monitor name
// is the text of the EDID descriptor tagged 0xFC, so displays without an EDID have none.
TEST(LinuxDisplayList, ConnectedConnectorsWithBuiltInPanelsBusesAndMonitorNames) {
    FakeSysfsTree tree;
    laptopWithTwoMonitors(tree, /*withConnectorIDs=*/true);
    tree.addConnector(Connector(1, "LVDS-1").id(41));
    tree.addConnector(Connector(1, "DSI-1").id(42));
    tree.addConnector(Connector(1, "DP-3").id(43).ddc(12).withEdid(kelvane::testing::edidBlock(
        "GSM", 0x5B09,
        {kelvane::testing::edidDetailedTiming1080p(), kelvane::testing::edidTextDescriptor(0xFC, "LG HDR 4K")})));
    LinuxDisplayList displays(tree.sysfs(), tree.dev());
    EXPECT_EQ(displays.onlineDisplays(), (std::vector<OnlineDisplay>{
                                             {77, "card0-eDP-1", true, "i2c-3", ""},
                                             {85, "card0-HDMI-A-1", false, "i2c-5", ""},
                                             {92, "card0-DP-1", false, "i2c-7", ""},
                                             {40, "card1-HDMI-A-2", false, "i2c-11", ""},
                                             {41, "card1-LVDS-1", true, "", ""},
                                             {42, "card1-DSI-1", true, "", ""},
                                             {43, "card1-DP-3", false, "i2c-12", "LG HDR 4K"},
                                         }));
}

// The ID is the place in the sorted list of connectors, counted from 1 with unplugged ones
// included. DP-2 holds place 2 without being shown, so plugging it in leaves HDMI-A-1 at 3 and
// eDP-1 at 4.
TEST(LinuxDisplayList, WithoutConnectorIDsDisplaysKeepTheirPlaceAsID) {
    FakeSysfsTree tree;
    laptopWithTwoMonitors(tree, /*withConnectorIDs=*/false);
    LinuxDisplayList displays(tree.sysfs());
    // Places among all connectors: DP-1, DP-2, HDMI-A-1, eDP-1, card1-HDMI-A-2.
    EXPECT_EQ(displays.onlineDisplays(), (std::vector<OnlineDisplay>{
                                             {1, "card0-DP-1", false, "i2c-7", ""},
                                             {3, "card0-HDMI-A-1", false, "i2c-5", ""},
                                             {4, "card0-eDP-1", true, "i2c-3", ""},
                                             {5, "card1-HDMI-A-2", false, "i2c-11", ""},
                                         }));
}

// Roots that do not exist give an empty list, not an error.
TEST(LinuxDisplayList, NoDrmAndNoBusesMeansNoDisplays) {
    LinuxDisplayList displays("/nonexistent-kelvane-sysfs", "/nonexistent-kelvane-dev");
    EXPECT_TRUE(displays.onlineDisplays().empty());
}

// Without DRM connectors the buses the I2C layer walks are the displays, so
// a monitor on them can be a target.
TEST(LinuxDisplayList, WithoutDrmConnectorsTheDisplayBusesAreTheDisplays) {
    FakeSysfsTree tree;
    tree.addCard(0);
    tree.addDevNode(2, "NVIDIA i2c adapter 1 at 1:00.0");
    tree.addDevNode(0, "SMBus I801 adapter at efa0");
    // An adapter without a node is a display too, matching the bus layer, which lists it as well.
    tree.addAdapter(7, "NVIDIA i2c adapter 7 at 1:00.0", /*withNode=*/false);
    LinuxDisplayList displays(tree.sysfs(), tree.dev());
    // With no connector to take an ID from, the ID is the bus number plus one: 3 for i2c-2 and 8
    // for i2c-7.
    EXPECT_EQ(displays.onlineDisplays(), (std::vector<OnlineDisplay>{
                                             {3, "i2c-2", false, "i2c-2", ""},
                                             {8, "i2c-7", false, "i2c-7", ""},
                                         }));
    LinuxI2CBusLayer layer(tree.sysfs(), tree.dev());
    EXPECT_EQ(names(layer.buses()), (std::vector<std::string>{"i2c-2", "i2c-7"}));
}

}  // namespace
