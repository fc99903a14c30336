#pragma once

#include <QImage>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace kelvane::test {

// One QML view in an offscreen window of its own, on the software scene graph,
// for reading its object tree, driving it with the mouse and rendering it.
class QmlScene {
public:
    // `source` is QML text importing what it needs; the window is sized as given, and so
    // is the root item unless it sizes itself (`sizeRoot` false).
    QmlScene(const QString& source, const QVariantMap& properties, QSizeF size, bool sizeRoot = true);
    ~QmlScene();

    [[nodiscard]] QQuickItem* root() const { return root_; }
    // The first item with that objectName below the root, depth first; null when there is none.
    [[nodiscard]] QQuickItem* find(const QString& objectName) const;
    [[nodiscard]] QString errors() const { return errors_; }

    // Mouse press, move and release in the coordinates of `item`.
    void press(QQuickItem* item, QPointF at);
    void moveTo(QQuickItem* item, QPointF at);
    void release(QQuickItem* item, QPointF at);
    void click(QQuickItem* item);

    // Lets bindings and layouts settle, then grabs the window over white.
    [[nodiscard]] QImage render();
    void settle();

private:
    void send(QEvent::Type type, QQuickItem* item, QPointF at, Qt::MouseButtons buttons);

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQmlComponent> component_;
    QQuickItem* root_ = nullptr;
    QString errors_;
};

// The first item with that objectName below `item` in the visual tree, depth first.
[[nodiscard]] QQuickItem* findItem(QQuickItem* item, const QString& objectName);

// Compares a render with the reference PNG named `name` beside this file's
// references/ folder: equal sizes, and at most `maxDifferingFraction` of the
// pixels differ by more than `channelThreshold` in any channel. With
// KELVANE_UPDATE_REFERENCES=1 the render replaces the reference instead.
// Returns "" when it matches, else what differs (and writes the render to
// <name>.actual.png in the working folder).
[[nodiscard]] QString compareWithReference(const QImage& render, const QString& name, int channelThreshold = 32,
                                           double maxDifferingFraction = 0.005);

}  // namespace kelvane::test
