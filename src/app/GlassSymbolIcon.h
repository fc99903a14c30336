#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// The dial screen's symbols by name ("speaker.wave.2.fill", "gearshape"...),
// drawn with strokes and fills in the item's square; an unknown name draws nothing.
class GlassSymbolIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(double weight READ weight WRITE setWeight NOTIFY lookChanged)

public:
    explicit GlassSymbolIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double weight() const { return weight_; }
    void setWeight(double weight);

    // Whether `name` is one this item draws.
    Q_INVOKABLE static bool knows(const QString& name);

signals:
    void lookChanged();

private:
    QString name_;
    QColor color_ = Qt::black;
    double weight_ = 1.0;
};

}  // namespace kelvane
