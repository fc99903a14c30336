#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "app/GlassArcDialGeometry.h"

namespace kelvane {

// The dial's track, progress arc, ticks and handle, painted (no shaders, so
// it draws on every scene graph), and its drag mapping: every pointer
// position that names a new percent emits `volumeRequested`.
class GlassArcDialCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A percent; an int, a type the views' tools know.
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY appearanceChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY appearanceChanged)
    Q_PROPERTY(bool switchedOn READ isOn WRITE setOn NOTIFY appearanceChanged)
    Q_PROPERTY(bool hardware READ hardware WRITE setHardware NOTIFY appearanceChanged)
    Q_PROPERTY(bool controllable READ controllable WRITE setControllable NOTIFY appearanceChanged)

public:
    explicit GlassArcDialCanvas(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    int volume() const { return static_cast<int>(volume_); }
    void setVolume(int value);
    bool muted() const { return muted_; }
    void setMuted(bool value);
    bool isOn() const { return on_; }
    void setOn(bool value);
    bool hardware() const { return hardware_; }
    void setHardware(bool value);
    bool controllable() const { return controllable_; }
    void setControllable(bool value);

signals:
    void appearanceChanged();
    void volumeRequested(qint64 percent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void dragTo(const QPointF& point);
    template <typename T>
    void assign(T& field, T value);

    GlassArcDialGeometry geometry_ = panelDialGeometry();
    qint64 volume_ = 0;
    bool muted_ = false;
    bool on_ = true;
    bool hardware_ = false;
    bool controllable_ = true;
    // The last percent sent during this drag, so one percent is sent once
    // even before the next snapshot comes back.
    std::optional<std::int64_t> lastSent_;
};

}  // namespace kelvane
