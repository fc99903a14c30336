/*
 * Binds global shortcuts through the desktop portal in a chain of asynchronous D-Bus steps.
 * start() probes for the interface and creates a session, handleSessionResponse() binds the
 * shortcuts to it, and handleBindResponse() reports the outcome. Each portal call answers twice: a
 * method reply, of which only an error matters here, and a Response signal on a request object,
 * which carries the result. Every way to an outcome goes through finish(), and presses then arrive
 * in handleActivated().
 */
#include "platform/qt/PortalGlobalShortcuts.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kelvane::platform {

namespace {

constexpr const char* requestInterface = "org.freedesktop.portal.Request";
constexpr const char* sessionToken = "kelvane_session";
// The request tokens are used twice, in the call's handle_token option and in the path subscribed
// to; both must agree or the Response is never seen.
constexpr const char* createToken = "kelvane_create";
constexpr const char* bindToken = "kelvane_bind";

// The portal answers session handles as an object path or, in older
// versions, a string.
QString handleText(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}  // namespace

// Writes the D-Bus structure (sa{sv}). The field order is the wire format, so it must match the
// reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

void registerPortalShortcutTypes() {
    // Without these registrations Qt cannot marshal the entries wrapped in a QVariant for
    // BindShortcuts. The list is a type of its own and needs its own registration.
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
}

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    registerPortalShortcutTypes();
}

QString PortalGlobalShortcuts::requestPath(const QString& token) const {
    // The portal builds the path from the caller's unique bus name, without the leading colon and
    // with dots as underscores: ":1.42" and "kelvane_create" give
    // "/org/freedesktop/portal/desktop/request/1_42/kelvane_create".
    QString sender = bus_.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalGlobalShortcuts::start(std::vector<Shortcut> shortcuts) {
    shortcuts_ = std::move(shortcuts);
    // Lets finish() report once more for this attempt.
    finished_ = false;
    if (!bus_.isConnected()) {
        // Calls onBound before start() returns, so the callbacks have to be set beforehand.
        finish(false);
        return;
    }
    // Whether a portal offers the interface at all: its version property answers.
    QDBusMessage probe = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    probe << QString::fromLatin1(shortcutsInterface) << QStringLiteral("version");
    // The watcher is a child of this object and is also the connection's sender, so an answer that
    // comes after this object is destroyed runs no callback.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(probe), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (done->isError()) {
            finish(false);
            return;
        }
        // Subscribed before the call: the answer may come before the call's reply.
        bus_.connect(portalService, requestPath(createToken), requestInterface, QStringLiteral("Response"), this,
                     SLOT(handleSessionResponse(uint, QVariantMap)));
        QDBusMessage create = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface,
                                                             QStringLiteral("CreateSession"));
        create << QVariantMap{{QStringLiteral("handle_token"), QString::fromLatin1(createToken)},
                              {QStringLiteral("session_handle_token"), QString::fromLatin1(sessionToken)}};
        auto* created = new QDBusPendingCallWatcher(bus_.asyncCall(create), this);
        connect(created, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            // A successful reply settles nothing yet: the Response signal decides. An error means
            // that no Response should be waited for.
            if (reply->isError()) finish(false);
        });
    });
}

void PortalGlobalShortcuts::handleSessionResponse(uint response, const QVariantMap& results) {
    // The Response has come, so its subscription is dropped; a later start() subscribes to the
    // same path again and would otherwise add to it.
    bus_.disconnect(portalService, requestPath(createToken), requestInterface, QStringLiteral("Response"), this,
                    SLOT(handleSessionResponse(uint, QVariantMap)));
    sessionHandle_ = handleText(results.value(QStringLiteral("session_handle")));
    // Response 0 is success; other values mean the request was cancelled or ended otherwise.
    // Without a handle there is no session to bind to, so that fails too.
    if (response != 0 || sessionHandle_.isEmpty()) {
        finish(false);
        return;
    }
    // Both subscriptions come before BindShortcuts is sent, so no signal that follows it can slip
    // by. Presses that arrive before the bind is confirmed are dropped by the `bound_` test in
    // handleActivated().
    bus_.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(handleActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus_.connect(portalService, requestPath(bindToken), requestInterface, QStringLiteral("Response"), this,
                 SLOT(handleBindResponse(uint, QVariantMap)));
    QList<PortalShortcutEntry> entries;
    for (const auto& shortcut : shortcuts_) {
        entries.push_back({shortcut.id,
                           {{QStringLiteral("description"), shortcut.description},
                            {QStringLiteral("preferred_trigger"), shortcut.preferredTrigger}}});
    }
    QDBusMessage bind = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    // The arguments are positional: session, shortcuts, parent window, options. The session has to
    // travel as an object path, not as a string, hence the wrapping.
    bind << QVariant::fromValue(QDBusObjectPath(sessionHandle_)) << QVariant::fromValue(entries) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), QString::fromLatin1(bindToken)}};
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(bind), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* reply) {
        reply->deleteLater();
        if (reply->isError()) finish(false);
    });
}

void PortalGlobalShortcuts::handleBindResponse(uint response, const QVariantMap&) {
    bus_.disconnect(portalService, requestPath(bindToken), requestInterface, QStringLiteral("Response"), this,
                    SLOT(handleBindResponse(uint, QVariantMap)));
    // Reports the request's status alone; the results, which can list the shortcuts the portal
    // bound, are not looked at.
    finish(response == 0);
}

void PortalGlobalShortcuts::handleActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                            const QVariantMap&) {
    // Only our own session's presses; the signal reaches every client of the portal.
    if (!bound_ || session.path() != sessionHandle_) return;
    if (onActivated) onActivated(id);
}

void PortalGlobalShortcuts::finish(bool bound) {
    // An error reply and a Response can both arrive for one attempt; only the first outcome counts
    // and reaches onBound.
    if (finished_) return;
    finished_ = true;
    // Set before the callback, so isBound() already gives the new state inside onBound.
    bound_ = bound;
    if (onBound) onBound(bound);
}

}  // namespace kelvane::platform
