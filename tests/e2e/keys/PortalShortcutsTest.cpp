#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

#include "fixtures/ProgramUnderTest.h"
#include "platform/qt/PortalGlobalShortcuts.h"

namespace kelvane::testing {
namespace {

constexpr const char* speakers = PrivatePulseServer::kBuiltInSpeakers;
constexpr const char* desktopPath = "/org/freedesktop/portal/desktop";

// A desktop portal of the test's own that offers GlobalShortcuts: it opens
// one session, records what is bound, answers each request with a Response
// on the request's object as the real portal does, and emits Activated on demand.
class FakeShortcutsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakeShortcutsPortal(QDBusConnection bus) : bus_(std::move(bus)) {
        platform::registerPortalShortcutTypes();
    }
    bool publish() {
        return bus_.registerObject(QString::fromLatin1(desktopPath), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
               bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    uint version() const { return 1; }

    // Preferred triggers by shortcut id, as bound.
    std::map<std::string, std::string> bound;
    QString sessionPath;

    void activate(const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(desktopPath),
                                                         QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                                         QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong(0) << QVariantMap();
        bus_.send(signal);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        sessionPath = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                          .arg(senderPart(), options.value(QStringLiteral("session_handle_token")).toString());
        return respond(options,
                       {{QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(sessionPath))}});
    }
    // Spelt in full: Qt D-Bus finds the slot by the type's registered name.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
                                  const QList<kelvane::platform::PortalShortcutEntry>& shortcuts, const QString&,
                                  const QVariantMap& options) {
        if (session.path() != sessionPath) return respond(options, {}, 2);
        for (const auto& entry : shortcuts) {
            bound[entry.id.toStdString()] =
                entry.properties.value(QStringLiteral("preferred_trigger")).toString().toStdString();
        }
        return respond(options, {});
    }

private:
    QString senderPart() const { return message().service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_')); }
    // The request object the caller listens on; its Response follows the reply.
    QDBusObjectPath respond(const QVariantMap& options, const QVariantMap& results, uint response = 0) {
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(senderPart(), options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(0, this, [this, path, results, response] {
            QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            signal << response << results;
            bus_.send(signal);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection bus_;
};

// On Wayland the keys come through the portal: the program binds the three
// volume keys and the panel toggle, and a press the portal reports steps the sink.
TEST(PortalShortcuts, BindsTheKeysAndAnActivatedVolumeUpStepsTheSink) {
    ProgramUnderTest program(speakers);
    FakeShortcutsPortal portal(QDBusConnection::connectToBus(
        QString::fromStdString(std::getenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("kelvane-e2e-portal")));
    ASSERT_TRUE(portal.publish());
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    program.start();
    unsetenv("XDG_SESSION_TYPE");

    ASSERT_TRUE(program.waitFor([&] { return portal.bound.size() == 4; })) << program.log();
    EXPECT_EQ(portal.bound, (std::map<std::string, std::string>{{"volume-up", "XF86AudioRaiseVolume"},
                                                                {"volume-down", "XF86AudioLowerVolume"},
                                                                {"mute", "XF86AudioMute"},
                                                                {"toggle-panel", "CTRL+ALT+V"}}));
    ASSERT_TRUE(program.waitFor([&] { return program.itemProperty("XAyatanaLabel").toString() == "50%"; }));

    // One press is one step of 1/16.
    portal.activate(QStringLiteral("volume-up"));
    EXPECT_TRUE(program.waitFor([&] { return std::abs(program.sinkPercent(speakers) - 56.25) < 0.5; }))
        << program.sinkPercent(speakers) << program.log();
    portal.activate(QStringLiteral("toggle-panel"));
    EXPECT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); })) << program.log();
    EXPECT_EQ(program.terminate(), 0);
}

}  // namespace
}  // namespace kelvane::testing

#include "PortalShortcutsTest.moc"
