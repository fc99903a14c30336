/*
 * Paints a meter row and filters out needless repaints. Level and peak changes go through refresh,
 * which reduces them to a lit count and a peak index and schedules a paint only when one of these
 * moved. Painting and segmentColor both read shown_, so they agree.
 */
#include "app/EQMeterBar.h"

#include <QPainter>

#include <algorithm>

namespace kelvane {

EQMeterBar::EQMeterBar(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void EQMeterBar::setLevel(double value) {
    if (level_ == value) return;
    level_ = value;
    emit levelChanged();
    refresh();
}

void EQMeterBar::setPeak(double value) {
    if (peak_ == value) return;
    peak_ = value;
    emit peakChanged();
    refresh();
}

void EQMeterBar::setSegmentCount(int value) {
    if (segmentCount_ == value) return;
    segmentCount_ = value;
    emit segmentCountChanged();
    refresh();
    // A new count changes the layout even when refresh sees no difference, as at level 0 with no
    // peak.
    update();
}

void EQMeterBar::setSpacing(double value) {
    if (spacing_ == value) return;
    spacing_ = value;
    emit spacingChanged();
    update();
}

void EQMeterBar::refresh() {
    const EQMeterSegments now(level_, peak_, segmentCount_);
    // With 24 segments, levels 0.50 and 0.51 both light 12, so moving between them repaints
    // nothing.
    if (now.lit == shown_.lit && now.peakIndex == shown_.peakIndex) return;
    shown_ = now;
    update();
}

QColor EQMeterBar::segmentColor(int index) const { return EQMeterSegments::color(shown_.segment(index)); }

QRectF EQMeterBar::segmentRect(int index) const {
    if (segmentCount_ <= 0 || index < 0 || index >= segmentCount_) return {};
    const double gaps = spacing_ * static_cast<double>(segmentCount_ - 1);
    // Width 100 with 4 segments spaced 4 apart leaves 88, so each is 22 wide and they start at 0,
    // 26, 52 and 78. Gaps wider than the item give zero width, not a negative one.
    const double segment = std::max(0.0, (width() - gaps) / static_cast<double>(segmentCount_));
    return {static_cast<double>(index) * (segment + spacing_), 0.0, segment, height()};
}

void EQMeterBar::paint(QPainter* painter) {
    for (int i = 0; i < segmentCount_; ++i) {
        // Whole pixels, as a layout of items would place them: edges stay crisp.
        const QRectF rect = segmentRect(i);
        // The corners of a QRect are inclusive, hence the - 1 on the right and bottom.
        const QRect pixels(QPoint(qRound(rect.left()), qRound(rect.top())),
                           QPoint(qRound(rect.right()) - 1, qRound(rect.bottom()) - 1));
        painter->fillRect(pixels, EQMeterSegments::color(shown_.segment(i)));
    }
}

}  // namespace kelvane
