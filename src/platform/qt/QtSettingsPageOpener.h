#pragma once

#include "platform/SettingsPageOpener.h"

#include <QString>

namespace kelvane::platform {

// Starts the desktop's settings program for a page (settingsPageCommand)
// detached, from PATH, with an argument list and no shell.
class QtSettingsPageOpener : public SettingsPageOpener {
public:
    // The desktop as XDG_CURRENT_DESKTOP names it.
    explicit QtSettingsPageOpener(QString currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    bool openSettingsPage(std::string_view address) override;

private:
    QString currentDesktop_;
};

}  // namespace kelvane::platform
