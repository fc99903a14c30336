#pragma once

#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QObject>

#include "platform/StatusItem.h"

class QDBusServiceWatcher;

namespace kelvane::platform {

class StatusNotifierItem;
class SystemTrayStatusItem;

// The tray item on any desktop: a StatusNotifierItem while a watcher is on
// the session bus, a docked XEmbed icon otherwise, switching when a
// watcher comes or goes (a tray host may start after us).
class DesktopStatusItem : public QObject, public StatusItem {
    Q_OBJECT

public:
    explicit DesktopStatusItem(QDBusConnection bus, QObject* parent = nullptr);
    ~DesktopStatusItem() override;

    bool hasButton() const override;
    void show(const StatusItemLook& look) override;
    std::optional<ScreenRect> anchor() const override;

    // Which form is in use (for tests and the diagnostics).
    [[nodiscard]] bool usesStatusNotifier() const { return notifier_ != nullptr; }

signals:
    // The item became registered or docked, or lost that.
    void buttonChanged();

private:
    void useStatusNotifier();
    void useSystemTray();
    void wire(StatusItem& item);

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    StatusNotifierItem* notifier_ = nullptr;
    SystemTrayStatusItem* tray_ = nullptr;
    std::optional<StatusItemLook> look_;
};

}  // namespace kelvane::platform
