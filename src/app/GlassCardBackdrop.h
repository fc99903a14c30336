#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// The glass card behind a screen: the pale fill standing in for the
// translucent material, the vertical wash, the tone's halos, the inner
// border and the top highlight, clipped to the card's rounded rectangle.
// Painted once per size and tone into a cached image.
class GlassCardBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tone READ tone WRITE setTone NOTIFY toneChanged)

public:
    explicit GlassCardBackdrop(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    QString tone() const { return tone_; }
    void setTone(const QString& tone);

signals:
    void toneChanged();

private:
    QString tone_ = QStringLiteral("dial");
    QImage cache_;
    QString cachedTone_;
};

// The small arrow between the card and the tray icon: its base centred in the
// item, its tip `tipShift` to the side of it.
class GlassArrowShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pointsDown READ pointsDown WRITE setPointsDown NOTIFY pointsDownChanged)
    Q_PROPERTY(double tipShift READ tipShift WRITE setTipShift NOTIFY tipShiftChanged)

public:
    explicit GlassArrowShape(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    bool pointsDown() const { return pointsDown_; }
    void setPointsDown(bool value);
    double tipShift() const { return tipShift_; }
    void setTipShift(double value);

signals:
    void pointsDownChanged();
    void tipShiftChanged();

private:
    bool pointsDown_ = false;
    double tipShift_ = 0.0;
};

// The more-actions tray's floating card with its soft shadow.
class GlassTrayCard : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit GlassTrayCard(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

}  // namespace kelvane
