#include "platform/qt/SystemTrayStatusItem.h"

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWheelEvent>
#include <QWidget>

#include "platform/qt/StatusIconArtwork.h"
#include "platform/qt/X11TrayPalette.h"
#include "platform/qt/X11WindowCalls.h"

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
    if (watched == watchedDock_ && (event->type() == QEvent::Paint || event->type() == QEvent::Move)) {
        // Drawn in the tray (the tray may draw its background after our first paint), or
        // moved: look at the panel behind the icon once this paint is done. One pixel.
        QTimer::singleShot(0, this, &SystemTrayStatusItem::samplePanel);
    }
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
    dark_ = StatusIconArtwork::darkPanel(x11TrayForegroundLightness(), panelLightness_);
    draw();
    QString tip = QStringLiteral("Kelvane %1").arg(QString::fromStdString(look.title));
    if (!look.detail.empty()) tip += QLatin1Char('\n') + QString::fromStdString(look.detail);
    icon_->setToolTip(tip);
    if (!shown_) {
        icon_->show();
        shown_ = true;
    }
    if (!watchedDock_) {
        watchedDock_ = dockedIcon();
        if (watchedDock_) watchedDock_->installEventFilter(this);
    }
}

void SystemTrayStatusItem::draw() {
    QIcon pixmaps;
    for (const int size : {16, 22, 24, 32, 48}) {
        pixmaps.addPixmap(QPixmap::fromImage(
            StatusIconArtwork::render({look_.symbolName, look_.levelPercent, look_.enabled, dark_}, size)));
    }
    icon_->setIcon(pixmaps);
}

QWidget* SystemTrayStatusItem::dockedIcon() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys") && widget->windowHandle() != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

void SystemTrayStatusItem::samplePanel() {
    const auto area = anchor();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!area || screen == nullptr) return;
    // The icon's top-left pixel is clear in every state: what shows there is the panel.
    const QImage corner = screen->grabWindow(0, area->x, area->y, 1, 1).toImage();
    if (corner.isNull()) return;
    panelLightness_ = QColor(corner.pixel(0, 0)).lightness();
    const bool dark = StatusIconArtwork::darkPanel(x11TrayForegroundLightness(), panelLightness_);
    if (dark == dark_) return;
    dark_ = dark;
    draw();
}

void SystemTrayStatusItem::hide() {
    icon_->hide();
    shown_ = false;
}

std::optional<ScreenRect> SystemTrayStatusItem::anchor() const {
    QRect area = icon_->geometry();
    // Qt's own geometry of the docked icon is relative to the tray's window: ask the X server.
    if (QWidget* docked = dockedIcon()) {
        if (const auto onRoot = x11RootGeometry(*docked->windowHandle())) area = logicalFromNative(*onRoot);
    }
    if (!area.isValid() || area.isEmpty()) return std::nullopt;
    return ScreenRect{area.x(), area.y(), area.width(), area.height()};
}

}  // namespace kelvane::platform
