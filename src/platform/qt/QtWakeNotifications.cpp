/*
 * Passes on two kinds of wake event: a D-Bus signal for the system and changes to Qt's screen list
 * for the screens. The constructor makes the connections once, and each event calls the handler
 * set at that moment, so handlers may be set or replaced later. An event without a handler is
 * dropped, not kept.
 */
#include "platform/qt/QtWakeNotifications.h"

#include <QGuiApplication>
#include <QScreen>

namespace kelvane::platform {

QtWakeNotifications::QtWakeNotifications(QDBusConnection systemBus, QObject* parent) : QObject(parent) {
    if (systemBus.isConnected()) {
        // Naming the service makes the bus deliver only what its owner sends.
        listening_ =
            systemBus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                              this, SLOT(prepareForSleep(bool)));
    }
    // Only the constructor connects, so an object made before the QGuiApplication gets no screen
    // events.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenAdded, this, &QtWakeNotifications::screensChanged);
        // A display that drops out and returns calls the handler twice, once for each signal.
        connect(application, &QGuiApplication::screenRemoved, this, &QtWakeNotifications::screensChanged);
    }
}

void QtWakeNotifications::setSystemDidWakeHandler(std::function<void()> handler) {
    systemDidWake_ = std::move(handler);
}

void QtWakeNotifications::setScreensDidWakeHandler(std::function<void()> handler) {
    screensDidWake_ = std::move(handler);
}

void QtWakeNotifications::prepareForSleep(bool starting) {
    if (!starting && systemDidWake_) systemDidWake_();
}

void QtWakeNotifications::screensChanged() {
    if (screensDidWake_) screensDidWake_();
}

}  // namespace kelvane::platform
