#include "platform/qt/SystemTrayStatusItem.h"

#include <cstdlib>

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/qt/StatusIconArtwork.h"

namespace kelvane::platform {

SystemTrayStatusItem::SystemTrayStatusItem(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
            reason == QSystemTrayIcon::Context || reason == QSystemTrayIcon::MiddleClick) {
            if (onActivate) onActivate();
        }
    });
}

SystemTrayStatusItem::~SystemTrayStatusItem() = default;

bool SystemTrayStatusItem::hasButton() const { return shown_ && icon_->isSystemTrayAvailable(); }

void SystemTrayStatusItem::show(const StatusItemLook& look) {
    if (shown_ && look == look_) return;
    look_ = look;
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const bool dark = StatusIconArtwork::prefersDarkPanel(desktop ? desktop : "",
                                                          QGuiApplication::palette().color(QPalette::Window).lightness());
    QIcon pixmaps;
    for (const int size : {16, 22, 24, 32, 48}) {
        pixmaps.addPixmap(QPixmap::fromImage(
            StatusIconArtwork::render({look.symbolName, look.levelPercent, look.enabled, dark}, size)));
    }
    icon_->setIcon(pixmaps);
    QString tip = QStringLiteral("Kelvane %1").arg(QString::fromStdString(look.title));
    if (!look.detail.empty()) tip += QLatin1Char('\n') + QString::fromStdString(look.detail);
    icon_->setToolTip(tip);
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
