#include "app/KelvanePanel.h"

#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPolygon>
#include <QRegion>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>

#include "app/GlassDialViewState.h"
#include "app/PanelDismissalRules.h"
#include "app/PanelLayerAnchoring.h"
#include "app/QmlTypes.h"
#include "platform/linux/X11Compositing.h"
#include "platform/qt/X11WindowCalls.h"
#include "platform/wayland/LayerClickCatcher.h"
#include "platform/wayland/WaylandLayerShell.h"
#include "platform/wayland/WaylandLayerSurface.h"

namespace kelvane {

KelvanePanel::KelvanePanel(GlassDialViewState& viewState, QWindow* parent) : QQuickView(parent) {
    registerKelvaneQmlTypes();
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    setColor(Qt::transparent);
    setTitle(QStringLiteral("Kelvane"));
    setResizeMode(QQuickView::SizeViewToRootObject);
    setInitialProperties({{QStringLiteral("viewState"), QVariant::fromValue(&viewState)}});
    setSource(kelvaneViewUrl(QStringLiteral("GlassPanelWindowView.qml")));
    cutsShape_ = QGuiApplication::platformName() == QLatin1String("xcb") && !platform::x11CompositingManagerRunning();
    placedByCompositor_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (placedByCompositor_) {
        auto shell = std::make_unique<platform::WaylandLayerShell>();
        if (shell->isActive()) {
            layerShell_ = std::move(shell);
            platform::WaylandLayerSurface::prepareWindow(*this);
            layer_ = std::make_unique<platform::WaylandLayerSurface>(*layerShell_, *this, "kelvane-panel");
            // The compositor closed it (its output went away): closed as by a press elsewhere.
            layer_->onClosed = [this] {
                if (onOutsideClick) {
                    onOutsideClick();
                } else {
                    hidePanel();
                }
            };
            catcher_ = std::make_unique<platform::LayerClickCatcher>(*layerShell_);
            catcher_->onPress = [this] {
                if (shouldDismissPanel(dismissalContext(), PanelDismissalCause::pressOutside) && onOutsideClick) {
                    onOutsideClick();
                }
            };
        }
    }
    connect(this, &QWindow::activeChanged, this, [this] {
        if (isActive()) {
            wasActive_ = true;
        } else if (shouldDismissPanel(dismissalContext(), PanelDismissalCause::deactivated) && onOutsideClick) {
            onOutsideClick();
        }
    });
}

KelvanePanel::~KelvanePanel() {
    // The layers go before the window and the shell they belong to.
    catcher_.reset();
    layer_.reset();
}

void KelvanePanel::place(const PanelPlacement& placement) {
    placement_ = placement;
    if (QQuickItem* root = rootObject()) {
        // On Wayland a client cannot place its window: with no tray point to meet, no arrow.
        root->setProperty("arrowShown", !placedByCompositor_);
        root->setProperty("arrowPointsDown", placement.arrowPointsDown);
        root->setProperty("arrowOffset", placement.arrowOffset);
        root->setProperty("arrowTipShift", placement.arrowTipShift);
    }
    const QRect frame(qRound(placement.frame.x), qRound(placement.frame.y), qRound(placement.frame.width),
                      qRound(placement.frame.height));
    if (layer_) {
        placeLayer(frame.size());
        return;
    }
    if (placedByCompositor_) {
        // A window of one fixed size is a dialog to compositors: floated and centred, not tiled.
        setMinimumSize(frame.size());
        setMaximumSize(frame.size());
        resize(frame.size());
        return;
    }
    setGeometry(frame);
    if (cutsShape_) cutOutShape();
}

void KelvanePanel::placeLayer(QSize size) {
    layerSize_ = size;
    if (layer_->active()) {
        // Open, only the size changes: Qt does not know where the compositor put
        // the layer, so the frame it reports says nothing of the corner.
        layer_->update(layerSpec_, layerSize_);
        return;
    }
    // The output of the tray the placement was made for.
    QScreen* output =
        QGuiApplication::screenAt(QPoint(qRound(placement_.frame.midX()), qRound(placement_.frame.midY())));
    if (!output) output = QGuiApplication::primaryScreen();
    const QRect area = output ? output->geometry() : QRect();
    const PanelLayerAnchoring anchoring = panelLayerAnchoring(
        placement_, PanelRect{static_cast<double>(area.x()), static_cast<double>(area.y()),
                              static_cast<double>(area.width()), static_cast<double>(area.height())});
    layerSpec_.layer = platform::LayerSurfaceSpec::Layer::overlay;
    layerSpec_.output = output;
    layerSpec_.anchorTop = !anchoring.bottom;
    layerSpec_.anchorBottom = anchoring.bottom;
    layerSpec_.anchorRight = anchoring.right;
    layerSpec_.anchorLeft = !anchoring.right;
    layerSpec_.margins =
        QMargins(anchoring.right ? 0 : anchoring.sideMargin, 0, anchoring.right ? anchoring.sideMargin : 0, 0);
    layerSpec_.exclusiveZone = 0;
    // The panel takes the keys while open; our own alert needs them while it is up.
    layerSpec_.takesKeyboard = !ownAlertShown_;
    resize(size);
}

void KelvanePanel::cutOutShape() {
    const int w = width();
    const int h = height();
    const int card = h - static_cast<int>(KelvanePanelGeometry::arrowHeight) + 1;
    const int cardTop = placement_.arrowPointsDown ? 0 : h - card;
    const int radius = 16;
    QRegion shape(0, cardTop + radius, w, card - 2 * radius);
    shape += QRegion(radius, cardTop, w - 2 * radius, card);
    for (const int x : {0, w - 2 * radius}) {
        for (const int y : {cardTop, cardTop + card - 2 * radius}) {
            shape += QRegion(x, y, 2 * radius, 2 * radius, QRegion::Ellipse);
        }
    }
    const int arrowX = w / 2 + static_cast<int>(placement_.arrowOffset);
    const int half = static_cast<int>(KelvanePanelGeometry::arrowWidth) / 2;
    const int arrow = static_cast<int>(KelvanePanelGeometry::arrowHeight);
    const int tipX = arrowX + static_cast<int>(placement_.arrowTipShift);
    const QPolygon triangle =
        placement_.arrowPointsDown
            ? QPolygon({QPoint(arrowX - half, h - arrow), QPoint(arrowX + half, h - arrow), QPoint(tipX, h)})
            : QPolygon({QPoint(tipX, 0), QPoint(arrowX + half, arrow), QPoint(arrowX - half, arrow)});
    shape += QRegion(triangle);
    setMask(shape);
}

void KelvanePanel::showAtPlacement() {
    wasActive_ = false;
    if (layer_) {
        if (layer_->active()) return;
        catcher_->showUnder(layerSpec_.output);
        if (!layer_->show(layerSpec_, layerSize_)) catcher_->hideNow();
        return;
    }
    // A tray popup, not a window of its own: no taskbar button, no pager entry.
    platform::x11SkipTaskbarAndPager(*this);
    show();
    raise();
    requestActivate();
}

void KelvanePanel::hidePanel() {
    if (layer_) {
        layer_->hide();
        catcher_->hideNow();
        return;
    }
    hide();
}

bool KelvanePanel::isOpen() const { return isVisible() || (layer_ && layer_->active()); }

void KelvanePanel::installOutsideClickMonitor() {
    if (watchingOutside_ || !isOpen()) return;
    watchingOutside_ = true;
    // Presses elsewhere come to us while the pointer is grabbed; without a
    // grab (some desktops refuse it, Wayland grants it to popups only) losing
    // activation stands in.
    if (!placedByCompositor_) setMouseGrabEnabled(true);
}

void KelvanePanel::removeMonitors() {
    if (watchingOutside_ && !ownAlertShown_) setMouseGrabEnabled(false);
    watchingOutside_ = false;
}

void KelvanePanel::setOwnAlertShown(bool shown) {
    if (shown == ownAlertShown_) return;
    ownAlertShown_ = shown;
    if (layer_ && layer_->active()) {
        // The alert is a window under the layers: the clear layer would take its
        // clicks and the panel its keys.
        if (shown) {
            catcher_->hideNow();
        } else {
            catcher_->showUnder(layerSpec_.output);
        }
        layerSpec_.takesKeyboard = !shown;
        layer_->update(layerSpec_, layerSize_);
    }
    if (!watchingOutside_ || !isOpen()) return;
    // The alert needs the pointer; afterwards the panel takes it and the keys back.
    if (!placedByCompositor_) setMouseGrabEnabled(!shown);
    if (!shown) {
        raise();
        requestActivate();
    }
}

PanelDismissalContext KelvanePanel::dismissalContext() const {
    return {isOpen(), watchingOutside_, wasActive_, ownAlertShown_};
}

bool KelvanePanel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (keyHandler && keyHandler(static_cast<const QKeyEvent&>(*event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPointF at = press->position();
        const bool outside = at.x() < 0 || at.y() < 0 || at.x() >= width() || at.y() >= height();
        if (outside && shouldDismissPanel(dismissalContext(), PanelDismissalCause::pressOutside)) {
            event->accept();
            if (onOutsideClick) onOutsideClick();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QQuickView::event(event);
}

}  // namespace kelvane
