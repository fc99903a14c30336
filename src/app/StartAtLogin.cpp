/*
 * Reads and changes whether the program starts at login, using desktop entry files as the only
 * record. currentPlaces finds the user's path and the first system entry; the static rules then
 * work on text and flags alone, and enabled and setEnabled apply them to the disk. The user's
 * entry is read afresh on each query, while the system entry is whatever was found when the places
 * were built.
 */
#include "app/StartAtLogin.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kelvane {
namespace {

// An unset variable and an empty one both give "", so callers need one test for the two.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// No value means the file could not be opened, which callers take as having no user entry. An
// empty file gives an empty string instead, and that still counts as an entry.
std::optional<std::string> fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Carriage return is in the set so that entries with CRLF line ends compare equal. The early
// return matters: substr throws when its start is npos.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// An argument of Exec: quoted, with the characters the format reserves
// escaped, then the value's own escaping of backslashes and field codes.
std::string execArgument(const std::string& program) {
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    // This pass must come second, as it also doubles the backslashes the first one added: /opt/a$b
    // is first quoted as "/opt/a\$b" and ends as "/opt/a\\$b". A backslash in the path ends up as
    // four.
    for (const char c : quoted) {
        if (c == '\\') value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

bool hasControlCharacter(const std::string& text) {
    for (const char c : text) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
        // would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

StartAtLogin::Places StartAtLogin::currentPlaces() {
    Places places;
    std::filesystem::path configHome = environment("XDG_CONFIG_HOME");
    // A relative path is treated like an unset one, so the result doesn't depend on the working
    // directory.
    if (configHome.empty() || !configHome.is_absolute())
        configHome = std::filesystem::path(environment("HOME")) / ".config";
    places.userEntry = configHome / "autostart" / kEntryName;
    std::string dirs = environment("XDG_CONFIG_DIRS");
    if (dirs.empty()) dirs = "/etc/xdg";
    std::stringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (dir.empty() || !std::filesystem::path(dir).is_absolute()) continue;
        const auto candidate = std::filesystem::path(dir) / "autostart" / kEntryName;
        // With an error code exists doesn't throw; a directory that can't be examined counts as
        // having no entry and the search goes on. The first match ends it, so earlier directories
        // take precedence.
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) {
            places.systemEntry = candidate;
            break;
        }
    }
    return places;
}

// A user entry decides alone, whatever the system has. It starts the program unless its [Desktop
// Entry] group says otherwise, so keys in other groups are passed over. Spaces around the equals
// sign don't matter, but case does: "Hidden = true" turns it off, "Hidden=True" does not.
bool StartAtLogin::startsAtLogin(const std::optional<std::string>& userEntryText, bool systemEntryExists) {
    if (!userEntryText) return systemEntryExists;
    std::stringstream lines(*userEntryText);
    std::string line;
    bool inDesktopEntry = false;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inDesktopEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inDesktopEntry) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "Hidden" && value == "true") return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
    }
    return true;
}

// With a system entry, on means no user entry and off means a hidden one; without it, on means a
// launching entry and off means none.
StartAtLogin::Change StartAtLogin::changeFor(bool wanted, bool systemEntryExists) {
    if (wanted) return systemEntryExists ? Change::removeUserEntry : Change::writeLaunchingEntry;
    return systemEntryExists ? Change::writeHiddenEntry : Change::removeUserEntry;
}

std::string StartAtLogin::launchingEntry(const std::string& program) {
    // A path the format cannot carry starts the installed program by name instead.
    const std::string exec = program.empty() || hasControlCharacter(program) ? "kelvane" : execArgument(program);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kelvane\n"
           "Comment=Volume keys and a dial for HDMI and DisplayPort monitor speakers\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=kelvane\n"
           "Terminal=false\n"
           "NoDisplay=true\n";
}

std::string StartAtLogin::hiddenEntry() {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kelvane\n"
           "Exec=kelvane\n"
           "Hidden=true\n";
}

StartAtLogin::StartAtLogin(Places places, std::string program)
    : places_(std::move(places)), program_(std::move(program)) {}

bool StartAtLogin::enabled() const {
    return startsAtLogin(fileText(places_.userEntry), places_.systemEntry.has_value());
}

bool StartAtLogin::setEnabled(bool wanted) {
    const auto& entry = places_.userEntry;
    std::error_code error;
    switch (changeFor(wanted, places_.systemEntry.has_value())) {
    case Change::removeUserEntry:
        // Removing a file that isn't there is no error, so asking for the same setting twice
        // succeeds.
        std::filesystem::remove(entry, error);
        break;
    case Change::writeHiddenEntry:
    case Change::writeLaunchingEntry: {
        const bool hidden = changeFor(wanted, places_.systemEntry.has_value()) == Change::writeHiddenEntry;
        std::filesystem::create_directories(entry.parent_path(), error);
        if (error) break;
        // Written beside it and renamed, so a session starting meanwhile reads a whole entry.
        const auto partial = std::filesystem::path(entry.string() + ".partial");
        {
            // The inner scope closes the file before the rename. A failed open also shows up at
            // the flush, because the stream stays in its failed state; EIO stands in when errno
            // says nothing.
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            file << (hidden ? hiddenEntry() : launchingEntry(program_));
            if (!file.flush()) error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        }
        if (!error) std::filesystem::rename(partial, entry, error);
        if (error) {
            std::error_code ignored;  // what is left of a failed write is ours to clear
            std::filesystem::remove(partial, ignored);
        }
        break;
    }
    }
    if (error) {
        // enabled() reads the disk again, so the message tells the setting actually in force after
        // the failure.
        std::fprintf(stderr, "kelvane: cannot change %s (%s); Start at Login stays %s\n", entry.c_str(),
                     error.message().c_str(), enabled() ? "on" : "off");
        return false;
    }
    return true;
}

}  // namespace kelvane
