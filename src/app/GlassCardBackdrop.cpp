/*
 * Paints the panel's card background, the arrow that joins it and a separate shadowed card as
 * three independent Qt Quick items. The background is rendered into an image and reused until its
 * size or tone changes; the other two draw their shapes afresh on each paint. Setters ignore
 * unchanged values, and otherwise signal and request a repaint. Fills are layered from a nearly
 * opaque base to translucent washes, with thin outlines last, so the order of the drawing calls
 * decides the look.
 */
#include "app/GlassCardBackdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "app/GlassPanelTone.h"
#include "app/KelvanePanelGeometry.h"
#include "app/GlassTokenPalette.h"

namespace kelvane {

namespace {

constexpr double cornerRadius = 16.0;

// A name not listed here, including a misspelt one, falls back to the dial tone.
GlassPanelTone toneNamed(const QString& name) {
    if (name == QLatin1String("setup")) return GlassPanelTone::setup;
    if (name == QLatin1String("equalizer")) return GlassPanelTone::equalizer;
    if (name == QLatin1String("unavailable")) return GlassPanelTone::unavailable;
    return GlassPanelTone::dial;
}

// Needs at least two stops, because they are spread evenly by dividing by the count less one:
// three stops land at 0, 0.5 and 1. Past the radius the gradient continues with its last colour as
// far as the frame reaches.
void paintHalo(QPainter& painter, const QRectF& card, const GlassHalo& halo) {
    const QPointF centre = card.center() + QPointF(halo.offsetX, halo.offsetY);
    // A slightly wider radius stands in for the small blur.
    QRadialGradient gradient(centre, halo.endRadius + halo.blurRadius);
    const auto count = static_cast<double>(halo.stops.size() - 1);
    for (std::size_t i = 0; i < halo.stops.size(); ++i) {
        gradient.setColorAt(static_cast<double>(i) / count, toQColor(halo.stops[i]));
    }
    const QRectF frame(centre.x() - halo.frameWidth / 2, centre.y() - halo.frameHeight / 2, halo.frameWidth,
                       halo.frameHeight);
    // Painted over rather than added: on an opaque pale card, adding light only turns it white.
    painter.fillRect(frame, gradient);
}

QPainterPath roundedCard(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

}  // namespace

GlassCardBackdrop::GlassCardBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void GlassCardBackdrop::setTone(const QString& tone) {
    if (tone == tone_) return;
    tone_ = tone;
    emit toneChanged();
    update();
}

void GlassCardBackdrop::paint(QPainter* painter) {
    // Fractions are cut off, so an item 0.5 wide counts as empty and returns before an image is
    // made.
    const QSize size(static_cast<int>(width()), static_cast<int>(height()));
    if (size.isEmpty()) return;
    // Size and tone are the whole cache key. Anything else that comes to affect the drawing has to
    // be added here, or the old image would stay on screen.
    if (cache_.size() != size || cachedTone_ != tone_) {
        cache_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the corners outside the rounded shape are not
        // painted below, so they must start out transparent.
        cache_.fill(Qt::transparent);
        cachedTone_ = tone_;
        // This painter ends with the block, before the finished image is drawn to the screen.
        QPainter p(&cache_);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card(0, 0, size.width(), size.height());
        const QPainterPath shape = roundedCard(card);
        // Keeps the base, the wash and the halos inside the rounded corners.
        p.setClipPath(shape);
        p.fillRect(card, QColor(236, 238, 246, 240));
        QLinearGradient wash(0, 0, 0, card.height());
        wash.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.55f));
        wash.setColorAt(1, QColor::fromRgbF(0.973f, 0.965f, 1.0f, 0.45f));
        p.fillRect(card, wash);
        const GlassPanelTone tone = toneNamed(tone_);
        paintHalo(p, card, GlassPanelHalos::blue(tone));
        if (const auto violet = GlassPanelHalos::violet(tone)) paintHalo(p, card, *violet);
        // The outlines are drawn without the clip, which would otherwise trim their outer edge.
        p.setClipping(false);
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.07f), 0.5));
        p.setBrush(Qt::NoBrush);
        // Half the 0.5 pen width is 0.25, so this inset keeps the whole line inside the image. The
        // 1.0 highlight below is inset by 0.5 for the same reason.
        p.drawPath(roundedCard(card.adjusted(0.25, 0.25, -0.25, -0.25)));
        // The highlight along the top edge, fading out by mid-height.
        QLinearGradient fade(0, 0, 0, card.height() / 2);
        fade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.62f));
        fade.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.0f));
        p.setPen(QPen(QBrush(fade), 1.0));
        p.drawPath(roundedCard(card.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    painter->drawImage(0, 0, cache_);
}

GlassArrowShape::GlassArrowShape(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void GlassArrowShape::setPointsDown(bool value) {
    if (value == pointsDown_) return;
    pointsDown_ = value;
    emit pointsDownChanged();
    update();
}

void GlassArrowShape::setTipShift(double value) {
    if (value == tipShift_) return;
    tipShift_ = value;
    emit tipShiftChanged();
    update();
}

void GlassArrowShape::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // Only the tip follows the shift; the base stays centred in the item, so a shifted arrow
    // leans.
    const double tip = w / 2 + tipShift_;
    const double left = w / 2 - KelvanePanelGeometry::arrowWidth / 2;
    const double right = w / 2 + KelvanePanelGeometry::arrowWidth / 2;
    QPainterPath path;
    if (pointsDown_) {
        path.moveTo(tip, h);
        path.lineTo(right, 0);
        path.lineTo(left, 0);
    } else {
        path.moveTo(tip, 0);
        path.lineTo(right, h);
        path.lineTo(left, h);
    }
    path.closeSubpath();
    // The gradient starts at the tip and ends at the base in both directions, so flipping the
    // arrow mirrors its shading.
    QLinearGradient fill(0, pointsDown_ ? h : 0, 0, pointsDown_ ? 0 : h);
    fill.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.72f));
    fill.setColorAt(1, QColor::fromRgbF(0.973f, 0.965f, 1.0f, 0.64f));
    painter->fillPath(path, QColor(244, 245, 250, 235));
    painter->fillPath(path, fill);
    painter->strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.08f), 0.5));
}

GlassTrayCard::GlassTrayCard(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// The insets follow from a shadow that reaches 10 and is moved 6 down: 10 - 6 = 4 at the top, 10 +
// 6 = 16 at the bottom and 10 at the sides. The outermost ring therefore just touches the item's
// edges; a larger shadow needs larger insets.
void GlassTrayCard::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // The card sits inset by the shadow's reach: black 0.14, radius 10, 6 down.
    const QRectF card = QRectF(0, 0, width(), height()).adjusted(10, 4, -10, -16);
    painter->setPen(Qt::NoPen);
    // Each ring adds 0.014 black over the ones before it, so the shadow builds up to about 0.13
    // next to the card and thins out to a single layer at its rim.
    for (int ring = 10; ring >= 1; --ring) {
        painter->setBrush(QColor::fromRgbF(0, 0, 0, 0.014f));
        painter->drawRoundedRect(card.translated(0, 6).adjusted(-ring, -ring, ring, ring), 10 + ring, 10 + ring);
    }
    // Painted over the rings, which also cover the card's own area, so the shadow shows almost
    // only outside it.
    painter->setBrush(QColor(246, 246, 250, 245));
    painter->drawRoundedRect(card, 10, 10);
    painter->setBrush(QColor::fromRgbF(1, 1, 1, 0.32f));
    painter->drawRoundedRect(card, 10, 10);
    painter->setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.08f), 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
}

}  // namespace kelvane
