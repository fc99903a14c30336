/*
 * Paints the volume dial and turns left-button drags on it into volume requests. Property setters
 * pass through assign, whose one signal schedules a repaint; paint and dragTo then use the same
 * geometry object and the same fit-and-centre scaling, one forwards and one in reverse. A drag
 * never changes the stored volume: it only emits volumeRequested, and the handle moves once the
 * owner writes the volume property back.
 */
#include "app/GlassArcDialCanvas.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/GlassTokenPalette.h"
#include "app/GlassTokens.h"

namespace kelvane {

namespace {

// Qt's arcs run counter-clockwise from 3 o'clock in y-up terms; ours run
// with y down, so angles change sign.
QPainterPath arcPath(const QRectF& box, double start, double sweep) {
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc.
    path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -sweep);
    return path;
}

}  // namespace

// Only the left button is accepted, so presses of other buttons pass on to the items beneath.
GlassArcDialCanvas::GlassArcDialCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(this, &GlassArcDialCanvas::appearanceChanged, this, [this] { update(); });
}

// The early return keeps an unchanged write from repainting or re-running bindings. Both
// parameters deduce T, so the value must have exactly the field's type; that is why setVolume
// widens its int first.
template <typename T>
void GlassArcDialCanvas::assign(T& field, T value) {
    if (field == value) return;
    field = value;
    emit appearanceChanged();
}

// Stored without a range check; the geometry limits the volume when the arc and handle are drawn.
void GlassArcDialCanvas::setVolume(int value) { assign(volume_, qint64{value}); }
void GlassArcDialCanvas::setMuted(bool value) { assign(muted_, value); }
void GlassArcDialCanvas::setOn(bool value) { assign(on_, value); }
void GlassArcDialCanvas::setHardware(bool value) { assign(hardware_, value); }
void GlassArcDialCanvas::setControllable(bool value) { assign(controllable_, value); }

void GlassArcDialCanvas::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // The dial is laid out in its own 166-unit square, then fitted and centred. In a 332 by 200
    // item the scale is 200/166 and the x offset is 66. dragTo undoes exactly this, so change both
    // together.
    const double scale = std::min(width(), height()) / geometry_.size;
    painter->translate((width() - geometry_.size * scale) / 2.0, (height() - geometry_.size * scale) / 2.0);
    painter->scale(scale, scale);

    const double r = geometry_.radius();
    const double c = geometry_.size / 2.0;
    // With the default dial r is 78 and c is 83, so the box starts at 5 and half the stroke
    // reaches exactly to the square's edge.
    const QRectF box(c - r, c - r, 2 * r, 2 * r);
    const QColor startColour = toQColor(hardware_ ? GlassTokens::hardwareGradStart : GlassTokens::dialGradStart);
    const QColor endColour = toQColor(hardware_ ? GlassTokens::hardwareGradEnd : GlassTokens::dialGradEnd);

    QPen track(QColor::fromRgbF(0, 0, 0, 0.07f), geometry_.stroke, Qt::SolidLine, Qt::RoundCap);
    painter->strokePath(arcPath(box, geometry_.startAngleDeg, geometry_.sweepDeg), track);

    // progressSweep gives nothing under the same condition that makes progressStyle return none,
    // so a style is looked up only when there is an arc to draw.
    if (const auto sweep = geometry_.progressSweep(volume_, muted_)) {
        QBrush brush;
        switch (progressStyle(volume_, muted_, on_, hardware_)) {
        case GlassDialProgressStyle::dimmed:
            brush = toQColor(GlassTokens::dimForeground);
            break;
        case GlassDialProgressStyle::hardwareGradient:
        // The two gradients share a branch because the start and end colours were already chosen
        // by hardware_.
        case GlassDialProgressStyle::dialGradient: {
            QLinearGradient gradient(0, 0, geometry_.size, geometry_.size);
            gradient.setColorAt(0, startColour);
            gradient.setColorAt(1, endColour);
            brush = gradient;
            break;
        }
        case GlassDialProgressStyle::none:
            break;
        }
        painter->strokePath(arcPath(box, geometry_.startAngleDeg, *sweep),
                            QPen(brush, geometry_.stroke, Qt::SolidLine, Qt::RoundCap));
    }

    for (const auto& tick : geometry_.ticks()) {
        painter->setPen(tick.major ? QPen(QColor::fromRgbF(0, 0, 0, 0.225f), 1.5, Qt::SolidLine, Qt::RoundCap)
                                   : QPen(QColor::fromRgbF(0, 0, 0, 0.125f), 0.8, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(tick.outer.x, tick.outer.y), QPointF(tick.inner.x, tick.inner.y));
    }

    // Drawn after the arc and ticks so that it covers the arc's end. A muted dial has no arc, but
    // its handle stays at the stored volume.
    const auto centre = geometry_.handleCenter(volume_);
    const double diameter = geometry_.stroke + 7.0;
    const QPointF at(centre.x, centre.y);
    // The shadow: black 0.25, radius 2, 2 down, as a few soft rings.
    painter->setPen(Qt::NoPen);
    // The rings overlap, so the shadow is darkest under the handle, about 0.2 black, and fades to
    // 0.07 at the outermost radius of 10.6.
    for (int ring = 3; ring >= 1; --ring) {
        painter->setBrush(QColor::fromRgbF(0, 0, 0, 0.07f));
        painter->drawEllipse(at + QPointF(0, 2), diameter / 2 + ring * 0.7, diameter / 2 + ring * 0.7);
    }
    painter->setBrush(Qt::white);
    painter->setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.06f), 0.5));
    painter->drawEllipse(at, diameter / 2, diameter / 2);
    // Muting alone removes the dot; a dial that is switched off keeps it in full colour.
    if (!muted_) {
        QLinearGradient dot(at - QPointF(3, 3), at + QPointF(3, 3));
        dot.setColorAt(0, startColour);
        dot.setColorAt(1, endColour);
        painter->setPen(Qt::NoPen);
        painter->setBrush(dot);
        painter->drawEllipse(at, 3.0, 3.0);
    }
}

void GlassArcDialCanvas::dragTo(const QPointF& point) {
    const double scale = std::min(width(), height()) / geometry_.size;
    // An item without width or height has scale 0, which would divide by zero below.
    if (scale <= 0) return;
    const double x = (point.x() - (width() - geometry_.size * scale) / 2.0) / scale;
    const double y = (point.y() - (height() - geometry_.size * scale) / 2.0) / scale;
    // Compared with the last percent sent, not the stored volume, which may lag behind. From 40,
    // moving to 41 sends 41 once, and moving back sends 40 even if the volume property never
    // changed.
    const auto target = geometry_.dragTarget(x, y, lastSent_.value_or(volume_), controllable_);
    if (!target) return;
    lastSent_ = *target;
    emit volumeRequested(*target);
}

void GlassArcDialCanvas::mousePressEvent(QMouseEvent* event) {
    // A drag that ended without a release event may have left its last percent here; the new press
    // has to compare with the real volume.
    lastSent_.reset();
    dragTo(event->position());
    event->accept();
}

void GlassArcDialCanvas::mouseMoveEvent(QMouseEvent* event) {
    dragTo(event->position());
    event->accept();
}

void GlassArcDialCanvas::mouseReleaseEvent(QMouseEvent* event) {
    lastSent_.reset();
    event->accept();
}

}  // namespace kelvane
