#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace kelvane::platform {

// One entry of BindShortcuts' a(sa{sv}): the id and its properties
// ("description", "preferred_trigger").
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry);
// Registers the entry and its list with Qt D-Bus; safe to call more than once.
void registerPortalShortcutTypes();

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts,
// KDE Plasma 5.27+, GNOME 48+, Hyprland): one session, our shortcuts bound
// with their preferred keys, Activated for each press. Everything runs on
// the GUI thread; the portal's answers come back as Request.Response signals.
class PortalGlobalShortcuts : public QObject {
    Q_OBJECT

public:
    struct Shortcut {
        QString id;
        QString description;
        // In the portal's trigger syntax ("XF86AudioRaiseVolume", "CTRL+ALT+V").
        QString preferredTrigger;
    };

    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* shortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";

    explicit PortalGlobalShortcuts(QDBusConnection bus, QObject* parent = nullptr);

    // Asks for a session and binds `shortcuts`; `onBound` follows with whether
    // the portal bound them (false at once when no portal offers the interface).
    void start(std::vector<Shortcut> shortcuts);
    [[nodiscard]] bool isBound() const { return bound_; }

    std::function<void(bool bound)> onBound;
    // A bound shortcut was pressed.
    std::function<void(const QString& id)> onActivated;

private slots:
    void handleSessionResponse(uint response, const QVariantMap& results);
    void handleBindResponse(uint response, const QVariantMap& results);
    void handleActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                         const QVariantMap& options);

private:
    // The request object a call with `token` answers on (the portal's documented form).
    [[nodiscard]] QString requestPath(const QString& token) const;
    void finish(bool bound);

    QDBusConnection bus_;
    std::vector<Shortcut> shortcuts_;
    QString sessionHandle_;
    bool bound_ = false;
    bool finished_ = false;
};

}  // namespace kelvane::platform

Q_DECLARE_METATYPE(kelvane::platform::PortalShortcutEntry)
