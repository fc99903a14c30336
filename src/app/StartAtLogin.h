#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelvane {

// Whether Kelvane starts at login, decided as XDG autostart decides it: the
// user's entry ($XDG_CONFIG_HOME/autostart/app.kelvane.Kelvane.desktop)
// overrides a system one of the same name ($XDG_CONFIG_DIRS/autostart, the
// package's in /etc/xdg/autostart), and an entry with Hidden=true (or GNOME's
// X-GNOME-Autostart-enabled=false) does not start. So the package turns it on
// for every user, and the user's toggle only ever writes or removes the
// user's own entry: off writes one with Hidden=true over the system entry (or
// removes the user's launching one); on removes that (or, without a system
// entry, writes a launching one for this program).
class StartAtLogin {
public:
    static constexpr const char* kEntryName = "app.kelvane.Kelvane.desktop";

    struct Places {
        std::filesystem::path userEntry;
        // The first system entry on $XDG_CONFIG_DIRS, if one exists.
        std::optional<std::filesystem::path> systemEntry;
    };
    enum class Change { removeUserEntry, writeHiddenEntry, writeLaunchingEntry };

    // From $XDG_CONFIG_HOME and $XDG_CONFIG_DIRS (with their defaults), as now.
    [[nodiscard]] static Places currentPlaces();

    // The rules, without files.
    [[nodiscard]] static bool startsAtLogin(const std::optional<std::string>& userEntryText, bool systemEntryExists);
    [[nodiscard]] static Change changeFor(bool wanted, bool systemEntryExists);
    // A user entry that starts `program` (quoted as the desktop entry format asks).
    [[nodiscard]] static std::string launchingEntry(const std::string& program);
    [[nodiscard]] static std::string hiddenEntry();

    // `program` is the path a launching entry starts.
    StartAtLogin(Places places, std::string program);

    [[nodiscard]] bool enabled() const;
    // Writes or removes the user's entry; false, with one line on standard error, when that fails.
    bool setEnabled(bool wanted);

private:
    Places places_;
    std::string program_;
};

}  // namespace kelvane
