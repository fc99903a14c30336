#include "platform/qt/SystemTrayStatusItem.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWheelEvent>

#include "platform/qt/StatusIconArtwork.h"
#include "platform/qt/X11TrayPalette.h"

namespace kelvane::platform {

SystemTrayStatusItem::SystemTrayStatusItem(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
            reason == QSystemTrayIcon::Context || reason == QSystemTrayIcon::MiddleClick) {
            if (onActivate) onActivate();
        }
    });
    // Qt's XEmbed icon hands the wheel over it to the QSystemTrayIcon and no further.
    icon_->installEventFilter(this);
}

bool SystemTrayStatusItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched != icon_ || event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    constexpr int wheelNotch = 120;
    pendingScroll_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    const int steps = pendingScroll_ / wheelNotch;
    pendingScroll_ -= steps * wheelNotch;
    if (steps != 0 && onScroll) onScroll(steps);
    return true;
}

SystemTrayStatusItem::~SystemTrayStatusItem() = default;

bool SystemTrayStatusItem::hasButton() const { return shown_ && icon_->isSystemTrayAvailable(); }

void SystemTrayStatusItem::show(const StatusItemLook& look) {
    if (shown_ && look == look_) return;
    look_ = look;
    const bool dark = StatusIconArtwork::darkPanel(x11TrayForegroundLightness());
    QIcon pixmaps;
    for (const int size : {16, 22, 24, 32, 48}) {
        pixmaps.addPixmap(QPixmap::fromImage(
            StatusIconArtwork::render({look.symbolName, look.levelPercent, look.enabled, dark}, size)));
    }
    icon_->setIcon(pixmaps);
    icon_->setToolTip(QStringLiteral("Kelvane %1").arg(QString::fromStdString(look.title)));
    if (!shown_) {
        icon_->show();
        shown_ = true;
    }
}

void SystemTrayStatusItem::hide() {
    icon_->hide();
    shown_ = false;
}

std::optional<ScreenRect> SystemTrayStatusItem::anchor() const {
    const QRect area = icon_->geometry();
    if (!area.isValid() || area.isEmpty()) return std::nullopt;
    return ScreenRect{area.x(), area.y(), area.width(), area.height()};
}

}  // namespace kelvane::platform
