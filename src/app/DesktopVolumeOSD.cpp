/*
 * Talks to the Plasma shell over D-Bus in two ways: a query that waits for the bus to say whether
 * the service name is registered, and a volume call sent without waiting.
 */
#include "app/DesktopVolumeOSD.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <utility>

namespace kelvane {

namespace {

constexpr const char* osdService = "org.kde.plasmashell";
constexpr const char* osdPath = "/org/kde/osdService";
constexpr const char* osdInterface = "org.kde.osdService";

}  // namespace

DesktopVolumeOSD::DesktopVolumeOSD(QDBusConnection connection) : bus(std::move(connection)) {}

bool DesktopVolumeOSD::isAvailable() const {
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    // An invalid reply means the query itself failed, which counts as unavailable.
    const auto reply = bus.interface()->isServiceRegistered(osdService);
    return reply.isValid() && reply.value();
}

void DesktopVolumeOSD::showVolume(int percent) {
    auto call = QDBusMessage::createMethodCall(osdService, osdPath, osdInterface, "volumeChanged");
    call << percent;
    // Otherwise the bus could launch the service just to show a volume.
    call.setAutoStartService(false);
    (void)bus.asyncCall(call);  // nothing to do with the answer
}

}  // namespace kelvane
