#include "app/KelvanePanelGeometry.h"
#include "fixtures/KelvaneUnderTest.h"
#include "fixtures/WindowFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

CommandResult xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv);
}

std::string settingsText(const KelvaneUnderTest& kelvane) {
    std::ifstream file(kelvane.settingsFile());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(FirstRun, AFreshSettingsFileOpensTheSetupGuideOnceAndDoneRecordsIt) {
    KelvaneUnderTest kelvane(KELVANE_PROGRAM);
    ASSERT_TRUE(kelvane.x().running());
    // A tray for the item to dock in: "the status item's button has a window".
    BackgroundProcess tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120"});

    ASSERT_TRUE(KelvaneUnderTest::waitUntil([] { return !xdotool({"search", "--class", "trayer"}).out.empty(); }));

    ASSERT_TRUE(kelvane.launch()) << kelvane.log();
    const int setupWindowHeight =
        static_cast<int>(std::lround(KelvanePanelGeometry::windowHeight(KelvanePanelGeometry::setupContentHeight)));
    const auto setupShown = [&] {
        const auto panel = WindowFrame::ofShownPanel();
        return panel && panel->height == setupWindowHeight;
    };
    // It opens by itself once the icon is docked, if that happens within its
    // twelve tries; otherwise the first click on the icon opens it.
    if (!KelvaneUnderTest::waitUntil(setupShown, std::chrono::seconds(5))) {
        const auto icon = xdotool({"search", "--class", "trayer"}).out;
        ASSERT_TRUE(
            xdotool({"mousemove", "--window", icon.substr(0, icon.find('\n')), "8", "8", "click", "1"}).succeeded());
    }
    ASSERT_TRUE(KelvaneUnderTest::waitUntil(setupShown)) << "the setup guide did not open\n" << kelvane.log();

    // "Done": the full-width button at the bottom of the card, below the arrow.
    // Clicked again while the panel may still be settling into place.
    const auto completed = [&] {
        return settingsText(kelvane).find("Kelvane.SetupGuideCompleted=true") != std::string::npos;
    };
    for (int attempt = 0; attempt < 5 && !completed(); ++attempt) {
        const auto panel = WindowFrame::ofShownPanel();
        ASSERT_TRUE(panel.has_value());
        const int doneX = panel->x + panel->width / 2;
        const int doneY = panel->y + panel->height - 16 - 15;
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(doneX), std::to_string(doneY), "click", "1"}).succeeded());
        (void)KelvaneUnderTest::waitUntil(completed, std::chrono::seconds(3));
    }
    EXPECT_TRUE(completed()) << settingsText(kelvane);
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([&] { return !setupShown(); })) << "Done returns to the dial";
    EXPECT_EQ(kelvane.quit(), 0);

    ASSERT_TRUE(kelvane.launch()) << kelvane.log();
    // The item is docked again before the first presentation could have happened.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto reopened = WindowFrame::ofShownPanel();
    EXPECT_FALSE(reopened.has_value()) << "a finished guide opened again: height "
                                       << (reopened ? reopened->height : 0) << "\n"
                                       << settingsText(kelvane) << kelvane.log();
}

}  // namespace
}  // namespace kelvane::testing
