#pragma once

#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "platform/StatusItem.h"
#include "platform/qt/StatusNotifierTypes.h"

class QDBusServiceWatcher;

namespace kelvane::platform {

// The program's tray item as a StatusNotifierItem on the session bus: a
// themed symbolic icon name (shipped in our own hicolor tree, named by
// IconThemePath) with the level bar as its overlay, our pixmaps for hosts
// that draw no names, a tool tip and label with the percent, Activate at a
// point, Scroll in wheel units of 120. It registers with the
// StatusNotifierWatcher, again whenever a watcher (re)appears.
class StatusNotifierItem : public QObject, public StatusItem {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(kelvane::platform::StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noIconName)
    Q_PROPERTY(kelvane::platform::StatusNotifierPixmaps OverlayIconPixmap READ overlayPixmap)
    Q_PROPERTY(QString AttentionIconName READ noIconName)
    Q_PROPERTY(kelvane::platform::StatusNotifierPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(kelvane::platform::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)

public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";

    explicit StatusNotifierItem(QDBusConnection bus, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // A watcher is on the bus (checked now).
    [[nodiscard]] static bool watcherPresent(const QDBusConnection& bus);

    bool hasButton() const override { return registered_; }
    void show(const StatusItemLook& look) override;
    std::optional<ScreenRect> anchor() const override { return anchor_; }

    QString category() const { return QStringLiteral("Hardware"); }
    QString id() const { return QStringLiteral("kelvane"); }
    QString title() const { return QStringLiteral("Kelvane"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return iconName_; }
    QString noIconName() const { return {}; }
    // Our icon tree: beside the program as installed (<prefix>/share/kelvane/icons),
    // and in the build tree; empty when neither holds it.
    QString iconThemePath() const;
    StatusNotifierPixmaps iconPixmap() const { return pixmaps_; }
    StatusNotifierPixmaps overlayPixmap() const { return overlay_; }
    StatusNotifierPixmaps noPixmaps() const { return {}; }
    StatusNotifierToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QString label() const { return QString::fromStdString(look_.title); }
    QString labelGuide() const { return QStringLiteral("100%"); }

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewTitle();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);
    // The item is (again) known to a watcher, or lost it.
    void registrationChanged(bool registered);

private:
    void registerWithWatcher();

    QDBusConnection bus_;
    QString serviceName_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool registered_ = false;
    StatusItemLook look_;
    QString iconName_;
    StatusNotifierPixmaps pixmaps_;
    StatusNotifierPixmaps overlay_;
    std::optional<ScreenRect> anchor_;
    int pendingScroll_ = 0;
};

}  // namespace kelvane::platform
