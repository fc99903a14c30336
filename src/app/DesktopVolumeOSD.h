#pragma once

#include <QDBusConnection>

namespace kelvane {

// The desktop's own volume indicator where it offers one over the session bus
// (KDE Plasma's on-screen display service). Grabbing the volume keys takes it
// away from the desktop, so we call it ourselves.
class DesktopVolumeOSD {
public:
    explicit DesktopVolumeOSD(QDBusConnection bus = QDBusConnection::sessionBus());

    // Whether the service is on the bus now.
    [[nodiscard]] bool isAvailable() const;
    // Shows `percent` (0 when muted); does not wait for an answer.
    void showVolume(int percent);

private:
    QDBusConnection bus;
};

}  // namespace kelvane
