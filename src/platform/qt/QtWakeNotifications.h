#pragma once

#include "platform/WakeNotifications.h"

#include <QDBusConnection>
#include <QObject>

namespace kelvane::platform {

// System wake = logind's PrepareForSleep(false) on the system bus, taken only
// from the owner of org.freedesktop.login1; screens woke = a screen added or
// removed. Without a system bus there are no wake events, and no retries.
class QtWakeNotifications : public QObject, public WakeNotifications {
    Q_OBJECT

public:
    explicit QtWakeNotifications(QDBusConnection systemBus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    void setSystemDidWakeHandler(std::function<void()> handler) override;
    void setScreensDidWakeHandler(std::function<void()> handler) override;

    // Whether logind's signal is being listened to.
    [[nodiscard]] bool listensForSleep() const { return listening_; }

private slots:
    void prepareForSleep(bool starting);

private:
    void screensChanged();

    std::function<void()> systemDidWake_;
    std::function<void()> screensDidWake_;
    bool listening_ = false;
};

}  // namespace kelvane::platform
