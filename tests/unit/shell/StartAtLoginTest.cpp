/*
 * Checks starting at login through desktop autostart entries, of which there can be two: the
 * user's own and one installed for the system. The first three tests cover the rules on plain
 * values: which entry decides, which change a toggle needs and how the program path is written.
 * The last runs the same rules against real files in a temporary folder, where the system entry is
 * never written by the switch.
 */
#include "app/StartAtLogin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using Change = StartAtLogin::Change;

TEST(StartAtLogin, TheUserEntryOverridesTheSystemOne) {
    struct Case {
        const char* name;
        std::optional<std::string> userEntry;
        bool systemEntry;
        bool starts;
    };
    // A user entry, when present, decides alone, and the system one counts only without it. Off
    // means Hidden=true or GNOME's switch set to false, read in the [Desktop Entry] group and with
    // spaces around the equals sign allowed.
    const std::vector<Case> cases{
        {"nothing", std::nullopt, false, false},
        {"the package's entry alone", std::nullopt, true, true},
        {"the user's own launching entry", StartAtLogin::launchingEntry("/usr/bin/kelvane"), false, true},
        {"hidden over the package's", StartAtLogin::hiddenEntry(), true, false},
        {"hidden with spaces", std::string("[Desktop Entry]\nHidden = true\n"), true, false},
        {"GNOME's switch off", std::string("[Desktop Entry]\nExec=kelvane\nX-GNOME-Autostart-enabled=false\n"), true,
         false},
        {"Hidden in another group does not count",
         std::string("[Other]\nHidden=true\n[Desktop Entry]\nExec=kelvane\n"), true, true},
        {"Hidden=false starts", std::string("[Desktop Entry]\nHidden=false\n"), true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartAtLogin::startsAtLogin(c.userEntry, c.systemEntry), c.starts) << c.name;
    }
}

TEST(StartAtLogin, EachToggleTouchesOnlyTheUsersEntry) {
    struct Case {
        bool wanted;
        bool systemEntry;
        Change change;
    };
    // Switching on over a system entry just removes the user's file, so the installed entry
    // applies again. Switching off there needs a hiding file, because removing the user's would
    // leave the system entry in force.
    const Case cases[] = {
        {true, true, Change::removeUserEntry},
        {false, true, Change::writeHiddenEntry},
        {true, false, Change::writeLaunchingEntry},
        {false, false, Change::removeUserEntry},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartAtLogin::changeFor(c.wanted, c.systemEntry), c.change) << c.wanted << c.systemEntry;
    }
}

TEST(StartAtLogin, TheLaunchingEntryQuotesThePath) {
    struct Case {
        std::string program;
        std::string exec;
    };
    // Two layers of escaping apply: quoting puts a backslash before $, ` and ", and the entry
    // format doubles that backslash, so $ is written with two in the file. A percent sign is
    // doubled because a single one starts a field code. An empty path or one with a line break
    // falls back to the bare command name.
    const std::vector<Case> cases{
        {"/usr/bin/kelvane", "Exec=\"/usr/bin/kelvane\""},
        {"/home/a b/build/kelvane", "Exec=\"/home/a b/build/kelvane\""},
        {"/tmp/$x`y\"z/kelvane", "Exec=\"/tmp/\\\\$x\\\\`y\\\\\"z/kelvane\""},
        {"/tmp/100%/kelvane", "Exec=\"/tmp/100%%/kelvane\""},
        {"/tmp/line\nbreak", "Exec=kelvane"},
        {"", "Exec=kelvane"},
    };
    for (const auto& c : cases) {
        const std::string entry = StartAtLogin::launchingEntry(c.program);
        // The line breaks on both sides make sure Exec fills a whole line and is not part of a
        // longer one.
        EXPECT_NE(entry.find("\n" + c.exec + "\n"), std::string::npos) << c.program << "\n" << entry;
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0U);
    }
}

// Gives an empty string for a missing file, so a comparison with a real entry then fails.
std::string text(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST(StartAtLogin, TogglingWritesAndRemovesTheUsersEntry) {
    // The process id keeps test processes running at the same time apart; leftovers under the same
    // id are cleared next.
    const auto root = std::filesystem::temp_directory_path() / ("kelvane-autostart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const auto user = root / "config" / "autostart" / StartAtLogin::kEntryName;
    const auto system = root / "xdg" / "autostart" / StartAtLogin::kEntryName;
    // Just the system folder is created, so setEnabled must make the user's folder itself.
    std::filesystem::create_directories(system.parent_path());
    // The temporary stream closes at the end of this statement, so the entry is on disk before it
    // is read.
    std::ofstream(system) << "[Desktop Entry]\nType=Application\nName=Kelvane\nExec=kelvane\n";

    StartAtLogin packaged({user, system}, "/usr/bin/kelvane");
    EXPECT_TRUE(packaged.enabled()) << "on by default with the package's entry";
    EXPECT_TRUE(packaged.setEnabled(false));
    EXPECT_FALSE(packaged.enabled());
    EXPECT_EQ(text(user), StartAtLogin::hiddenEntry());
    EXPECT_TRUE(packaged.setEnabled(true));
    EXPECT_TRUE(packaged.enabled());
    EXPECT_FALSE(std::filesystem::exists(user));

    // Relies on the user's file being gone after the steps above; with no system entry either, the
    // switch starts as off.
    StartAtLogin fromSource({user, std::nullopt}, "/src/build/kelvane");
    EXPECT_FALSE(fromSource.enabled());
    EXPECT_TRUE(fromSource.setEnabled(true));
    EXPECT_TRUE(fromSource.enabled());
    EXPECT_EQ(text(user), StartAtLogin::launchingEntry("/src/build/kelvane"));
    EXPECT_TRUE(fromSource.setEnabled(false));
    EXPECT_FALSE(std::filesystem::exists(user));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace kelvane
