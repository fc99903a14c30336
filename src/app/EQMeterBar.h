#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include "app/EQMeterSegments.h"

namespace kelvane {

// One row's bar of level meter segments, painted as one item rather than one item per
// segment: the meters change ten times a second, and a reading that lights the same
// segments and marks the same peak repaints nothing. The segments share the width
// equally, `spacing` apart.
class EQMeterBar : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(double peak READ peak WRITE setPeak NOTIFY peakChanged)
    Q_PROPERTY(int segmentCount READ segmentCount WRITE setSegmentCount NOTIFY segmentCountChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit EQMeterBar(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] double level() const { return level_; }
    void setLevel(double value);
    [[nodiscard]] double peak() const { return peak_; }
    void setPeak(double value);
    [[nodiscard]] int segmentCount() const { return segmentCount_; }
    void setSegmentCount(int value);
    [[nodiscard]] double spacing() const { return spacing_; }
    void setSpacing(double value);

    // What segment `index` (from the left) shows, and where: as painted.
    Q_INVOKABLE QColor segmentColor(int index) const;
    Q_INVOKABLE QRectF segmentRect(int index) const;

signals:
    void levelChanged();
    void peakChanged();
    void segmentCountChanged();
    void spacingChanged();

private:
    // Repaints when the segments shown differ from those last painted.
    void refresh();

    double level_ = 0.0;
    double peak_ = 0.0;
    int segmentCount_ = 24;
    double spacing_ = 1.5;
    EQMeterSegments shown_{0.0, 0.0, 24};
};

}  // namespace kelvane
