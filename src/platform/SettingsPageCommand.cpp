/*
 * Picks the command line that opens a settings page, using a fixed table of desktops and their
 * programs. The address selects a page, and the page selects which words of a table row form the
 * command. Rows matching the current desktop are tried first, then all rows, and the caller's
 * check decides whether a program is present.
 */
#include "platform/SettingsPageCommand.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kelvane::platform {
namespace {

struct DesktopPrograms {
    // The names XDG_CURRENT_DESKTOP uses for it, upper case.
    std::array<std::string_view, 3> desktopNames;
    // The first word is the program and the second its argument. The first must not be empty,
    // because the lookup calls front() on the resulting command.
    std::array<std::string_view, 2> sound;
    std::array<std::string_view, 2> keyboardShortcuts;
};

// Empty strings end a shorter list.
constexpr std::array<DesktopPrograms, 5> kDesktops{{
    {{"GNOME", "GNOME-CLASSIC", "GNOME-FLASHBACK"},
     {"gnome-control-center", "sound"},
     {"gnome-control-center", "keyboard"}},
    {{"KDE", "PLASMA", ""}, {"systemsettings", "kcm_pulseaudio"}, {"systemsettings", "kcm_keys"}},
    {{"XFCE", "", ""}, {"pavucontrol", ""}, {"xfce4-keyboard-settings", ""}},
    {{"X-CINNAMON", "CINNAMON", ""}, {"cinnamon-settings", "sound"}, {"cinnamon-settings", "keyboard"}},
    {{"MATE", "", ""}, {"mate-volume-control", ""}, {"mate-keybinding-properties", ""}},
}};

enum class Page { sound, keyboardShortcuts };

std::optional<Page> pageFor(std::string_view address) {
    if (address == "settings:sound") return Page::sound;
    if (address == "settings:keyboard-shortcuts") return Page::keyboardShortcuts;
    return std::nullopt;
}

std::vector<std::string> commandFor(const DesktopPrograms& desktop, Page page) {
    const auto& words = page == Page::sound ? desktop.sound : desktop.keyboardShortcuts;
    std::vector<std::string> command;
    for (std::string_view word : words) {
        if (!word.empty()) command.emplace_back(word);
    }
    return command;
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// Walks the colon-separated list and compares whole entries without regard to case. "ubuntu:GNOME"
// yields UBUNTU, then GNOME, which matches the first row.
bool names(const DesktopPrograms& desktop, std::string_view currentDesktop) {
    std::size_t start = 0;
    while (start <= currentDesktop.size()) {
        // For the last entry find returns npos, which the minimum turns into the end of the text.
        const std::size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
        const std::string entry = upper(currentDesktop.substr(start, end - start));
        // Empty entries, as in "KDE::", are skipped because they would match the unused name slots
        // of a row.
        if (!entry.empty() && std::find(desktop.desktopNames.begin(), desktop.desktopNames.end(), entry) !=
                                  desktop.desktopNames.end()) {
            return true;
        }
        // After the last entry this passes the size and ends the loop.
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> settingsPageCommand(
    std::string_view address, std::string_view currentDesktop,
    const std::function<bool(const std::string& program)>& isInstalled) {
    const auto page = pageFor(address);
    if (!page) return std::nullopt;
    // When the list names several known desktops, table order decides, not the order in the list.
    for (const auto& desktop : kDesktops) {
        if (names(desktop, currentDesktop)) {
            auto command = commandFor(desktop, *page);
            if (isInstalled(command.front())) return command;
        }
    }
    // Reached when no matching desktop has its program installed. Rows that already failed are
    // asked about again, which costs only a repeated check.
    for (const auto& desktop : kDesktops) {
        auto command = commandFor(desktop, *page);
        if (isInstalled(command.front())) return command;
    }
    return std::nullopt;
}

}  // namespace kelvane::platform
