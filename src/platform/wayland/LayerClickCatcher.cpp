/*
 * Puts a transparent window on the layer shell, stretched over an output, and turns a mouse press
 * on it into a call of onPress. The constructor sets flag and alpha before showUnder() creates the
 * platform window.
 */
#include "platform/wayland/LayerClickCatcher.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSurfaceFormat>

namespace kelvane::platform {

LayerClickCatcher::LayerClickCatcher(WaylandLayerShell& shell) : layer_(shell, *this, "kelvane-outside") {
    setFlags(Qt::FramelessWindowHint);
    WaylandLayerSurface::prepareWindow(*this);
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
}

void LayerClickCatcher::showUnder(QScreen* output) {
    LayerSurfaceSpec spec;
    spec.output = output;
    // The top layer: always under the panel's overlay, whatever order a
    // compositor keeps within one layer.
    spec.layer = LayerSurfaceSpec::Layer::top;
    spec.anchorTop = spec.anchorBottom = spec.anchorLeft = spec.anchorRight = true;
    spec.exclusiveZone = -1;
    // With both axes stretched, this size is sent as 0 by 0 and the configure event brings the
    // real one.
    layer_.show(spec, QSize(1, 1));
}

void LayerClickCatcher::hideNow() { layer_.hide(); }

void LayerClickCatcher::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The default mode would blend, and a transparent fill would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
}

void LayerClickCatcher::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onPress) onPress();
}

}  // namespace kelvane::platform
