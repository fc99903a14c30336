/*
 * Drives the running program from outside and checks its start-at-login switch by the diagnostics
 * report on the clipboard and the desktop files on disk. The one test seeds the settings and a
 * system autostart entry, launches, then clicks the panel's row twice: the first click must write
 * a user entry that hides the system one, the second must remove it. Each stage builds on the
 * state the last one left.
 */
#include "fixtures/KelvaneUnderTest.h"
#include "fixtures/PanelDriver.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives an empty string.
std::string text(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string clipboard() { return runCommand({"xclip", "-o", "-selection", "clipboard"}).out; }

// The package's entry in a private $XDG_CONFIG_DIRS makes it on by default; the panel's
// toggle writes and removes only the user's entry in the private $XDG_CONFIG_HOME.
TEST(StartAtLoginEndToEnd, TheToggleOverridesThePackagesEntryAndTakesTheOverrideBack) {
    PanelDriver driver;
    ASSERT_TRUE(driver.has("moreChip") && driver.has("trayStartAtLogin")) << "the tray row was not found";
    KelvaneUnderTest kelvane(KELVANE_PROGRAM);
    ASSERT_TRUE(kelvane.x().running());
    std::filesystem::create_directories(kelvane.settingsFile().parent_path());
    // The temporary stream closes at the end of the statement, so the settings are written before
    // launch() starts the program.
    std::ofstream(kelvane.settingsFile()) << "[General]\nKelvane.SetupGuideCompleted=true\n";
    // Inside the private folder the fixture removes.
    const auto systemDirs = kelvane.configFolder() / "system-xdg";
    std::filesystem::create_directories(systemDirs / "autostart");
    std::ofstream(systemDirs / "autostart" / "app.kelvane.Kelvane.desktop")
        << "[Desktop Entry]\nType=Application\nName=Kelvane\nExec=kelvane\n";
    // The same file name as the system entry: under the XDG autostart rules the user's file then
    // takes precedence over it.
    const auto userEntry = kelvane.configFolder() / "autostart" / "app.kelvane.Kelvane.desktop";
    ASSERT_TRUE(kelvane.launch({"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_DIRS=" + systemDirs.string()})) << kelvane.log();

    // Asks for one new report, then polls, as the clipboard may still hold the last one. The
    // expected state alternates on, off, on, so an old report cannot pass for the new.
    const auto reportSays = [&](const std::string& line) {
        return kelvane.call("app.kelvane.Kelvane.CopyDiagnostics").succeeded() &&
               KelvaneUnderTest::waitUntil([&] { return clipboard().find(line) != std::string::npos; }, 5s);
    };
    EXPECT_TRUE(reportSays("\n  Start at login: on")) << clipboard();
    EXPECT_FALSE(std::filesystem::exists(userEntry));

    const auto toggle = [&] {
        ASSERT_TRUE(kelvane.call("app.kelvane.Kelvane.ShowPanel").succeeded());
        const std::string window = PanelDriver::panelWindow();
        ASSERT_FALSE(window.empty()) << kelvane.log();
        // The row is clicked once the tray shows: the pixels where it opens change.
        const auto shot = (kelvane.configFolder() / "panel.png").string();
        // A strip of 60 by 8 pixels centred on the row's click point: for a point at (100, 200) it
        // starts at (70, 196). A failed screenshot stays a null image.
        const auto region = [&](const QImage& image) {
            const QPoint at = driver.at("trayStartAtLogin").toPoint();
            return image.isNull() ? QImage() : image.copy(at.x() - 30, at.y() - 4, 60, 8);
        };
        const QImage before = region(PanelDriver::screenshot(window, shot));
        ASSERT_FALSE(before.isNull());
        PanelDriver::click(window, driver.at("moreChip"));
        ASSERT_TRUE(KelvaneUnderTest::waitUntil(
            [&] {
                const QImage now = region(PanelDriver::screenshot(window, shot));
                // A null image would also differ from the first, so it must not count as the tray
                // having opened.
                return !now.isNull() && now != before;
            },
            10s))
            << "the tray of more actions never opened";
        PanelDriver::click(window, driver.at("trayStartAtLogin"));
    };
    toggle();
    ASSERT_TRUE(KelvaneUnderTest::waitUntil([&] { return std::filesystem::exists(userEntry); }))
        << "the user's entry never appeared\n"
        << kelvane.log();
    EXPECT_NE(text(userEntry).find("\nHidden=true\n"), std::string::npos) << text(userEntry);
    EXPECT_TRUE(reportSays("\n  Start at login: off")) << clipboard();

    toggle();
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([&] { return !std::filesystem::exists(userEntry); }))
        << "the user's entry stayed\n"
        << text(userEntry) << kelvane.log();
    EXPECT_TRUE(reportSays("\n  Start at login: on")) << clipboard();
    EXPECT_TRUE(std::filesystem::exists(systemDirs / "autostart" / "app.kelvane.Kelvane.desktop"))
        << "the package's entry is never touched";
}

}  // namespace
}  // namespace kelvane::testing
