/*
 * Checks which program and arguments open a settings page, given the page's address, the desktop's
 * name and a test for installed programs. The result is a command split into words, or nothing
 * when no suitable program is found.
 */
#include "platform/SettingsPageCommand.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kelvane::platform {
namespace {

using Command = std::vector<std::string>;

TEST(SettingsPageCommand, PicksTheDesktopsProgramElseAnyInstalledOne) {
    // Holds a program for every desktop in the table, so with this set the desktop's name alone
    // decides the choice.
    const std::set<std::string> all{"gnome-control-center",      "systemsettings",    "pavucontrol",
                                    "xfce4-keyboard-settings",   "cinnamon-settings", "mate-volume-control",
                                    "mate-keybinding-properties"};
    struct Case {
        const char* address;
        const char* desktop;
        std::set<std::string> installed;
        std::optional<Command> expected;
    };
    // The desktop may be a colon-separated list, as in "ubuntu:GNOME", and its case does not
    // matter, as "mate" shows. The fallback stays within the page asked for: pavucontrol serves
    // sound, so on Hyprland it gives no command for keyboard shortcuts. An address has to match in
    // full; extra text after "settings:sound" names no page.
    const std::vector<Case> cases{
        {"settings:sound", "GNOME", all, Command{"gnome-control-center", "sound"}},
        {"settings:keyboard-shortcuts", "ubuntu:GNOME", all, Command{"gnome-control-center", "keyboard"}},
        {"settings:sound", "KDE", all, Command{"systemsettings", "kcm_pulseaudio"}},
        {"settings:keyboard-shortcuts", "KDE", all, Command{"systemsettings", "kcm_keys"}},
        {"settings:sound", "XFCE", all, Command{"pavucontrol"}},
        {"settings:keyboard-shortcuts", "XFCE", all, Command{"xfce4-keyboard-settings"}},
        {"settings:sound", "X-Cinnamon", all, Command{"cinnamon-settings", "sound"}},
        {"settings:keyboard-shortcuts", "X-Cinnamon", all, Command{"cinnamon-settings", "keyboard"}},
        {"settings:sound", "MATE", all, Command{"mate-volume-control"}},
        {"settings:keyboard-shortcuts", "mate", all, Command{"mate-keybinding-properties"}},
        // The desktop's own program is missing, or the desktop is unknown: the first listed one installed.
        {"settings:sound", "KDE", {"pavucontrol", "mate-volume-control"}, Command{"pavucontrol"}},
        {"settings:sound", "", {"mate-volume-control"}, Command{"mate-volume-control"}},
        {"settings:sound", "sway", {"pavucontrol"}, Command{"pavucontrol"}},
        {"settings:keyboard-shortcuts", "Hyprland", {"pavucontrol"}, std::nullopt},
        {"settings:sound", "GNOME", {}, std::nullopt},
        // Anything else names no page, whatever is installed.
        {"settings:display", "GNOME", all, std::nullopt},
        {"settings:sound; rm -rf ~", "GNOME", all, std::nullopt},
        {"", "GNOME", all, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " on " + c.desktop);
        // Answers from the case's own set, so the result does not depend on what the machine
        // running the test has installed.
        const auto installed = [&](const std::string& program) { return c.installed.count(program) > 0; };
        EXPECT_EQ(settingsPageCommand(c.address, c.desktop, installed), c.expected);
    }
}

}  // namespace
}  // namespace kelvane::platform
