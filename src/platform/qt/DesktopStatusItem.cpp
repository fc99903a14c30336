/*
 * Keeps one of two tray forms alive and swaps them when the watcher's bus name gains or loses its
 * owner. The last look passed to show stays in look_, so a newly made form can display it at once.
 * Clicks and scrolls travel from the current form through wire to this object's own callbacks, and
 * callers never deal with the swap.
 */
#include "platform/qt/DesktopStatusItem.h"

#include <QDBusServiceWatcher>

#include "platform/qt/StatusNotifierItem.h"
#include "platform/qt/SystemTrayStatusItem.h"

namespace kelvane::platform {

DesktopStatusItem::DesktopStatusItem(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    if (bus_.isConnected()) {
        watcher_ = new QDBusServiceWatcher(StatusNotifierItem::watcherService, bus_,
                                           QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) {
                    // An empty new owner means the name has left the bus.
                    if (owner.isEmpty()) {
                        useSystemTray();
                    } else {
                        useStatusNotifier();
                    }
                });
    }
    // Checked after the subscription above, so a watcher that appears in between is not missed.
    if (StatusNotifierItem::watcherPresent(bus_)) {
        useStatusNotifier();
    } else {
        useSystemTray();
    }
}

DesktopStatusItem::~DesktopStatusItem() = default;

void DesktopStatusItem::wire(StatusItem& item) {
    // The callback is looked up at the time of the click, so it may be set or replaced after the
    // form was made.
    item.onActivate = [this] {
        if (onActivate) onActivate();
    };
    item.onScroll = [this](int steps) {
        if (onScroll) onScroll(steps);
    };
}

void DesktopStatusItem::useStatusNotifier() {
    if (tray_) {
        tray_->hide();
        delete tray_;
        tray_ = nullptr;
    }
    // When one watcher directly replaces another, the existing item is kept and only shown again.
    if (!notifier_) {
        notifier_ = new StatusNotifierItem(bus_, this);
        wire(*notifier_);
        connect(notifier_, &StatusNotifierItem::registrationChanged, this, &DesktopStatusItem::buttonChanged);
    }
    if (look_) notifier_->show(*look_);
    emit buttonChanged();
}

void DesktopStatusItem::useSystemTray() {
    delete notifier_;
    notifier_ = nullptr;
    if (!tray_) {
        tray_ = new SystemTrayStatusItem(this);
        wire(*tray_);
    }
    if (look_) tray_->show(*look_);
    emit buttonChanged();
}

bool DesktopStatusItem::hasButton() const {
    if (notifier_) return notifier_->hasButton();
    return tray_ && tray_->hasButton();
}

void DesktopStatusItem::show(const StatusItemLook& look) {
    look_ = look;
    if (notifier_) notifier_->show(look);
    if (tray_) tray_->show(look);
}

std::optional<ScreenRect> DesktopStatusItem::anchor() const {
    if (notifier_) return notifier_->anchor();
    return tray_ ? tray_->anchor() : std::nullopt;
}

}  // namespace kelvane::platform
