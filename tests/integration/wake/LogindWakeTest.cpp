#include "fixtures/QtTestApplication.h"
#include "fixtures/Subprocess.h"
#include "platform/qt/QtWakeNotifications.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace kelvane::platform {
namespace {

using namespace std::chrono_literals;
using kelvane::testing::processEventsUntil;

// A bus of the system kind of our own: anyone may own any name and send to anyone.
class PrivateSystemBus {
public:
    PrivateSystemBus() {
        const QString socket = folder_.path() + QStringLiteral("/system_bus_socket");
        address_ = QStringLiteral("unix:path=") + socket;
        const QString config = folder_.path() + QStringLiteral("/system.conf");
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)")
                       .arg(address_)
                       .toUtf8());
        file.close();
        // The daemon prints its address once it accepts connections; its socket
        // file is there a moment before that.
        const QString log = folder_.path() + QStringLiteral("/daemon.log");
        daemon_ = std::make_unique<kelvane::testing::BackgroundProcess>(
            std::vector<std::string>{"dbus-daemon", "--nofork", "--nopidfile", "--print-address",
                                     "--config-file=" + config.toStdString()},
            log.toStdString());
        processEventsUntil([&] {
            QFile output(log);
            return output.open(QIODevice::ReadOnly) &&
                   output.readAll().contains((address_ + QStringLiteral(",")).toUtf8());
        });
    }

    ~PrivateSystemBus() {
        // Qt keeps a connection under its name for the whole process. Without this, a later bus
        // using the same name would get the old connection back, and the clients would outlive
        // their daemon.
        for (const auto& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_->stop(SIGTERM);
    }

    // A new client connection under its own name.
    QDBusConnection connect(const QString& name) {
        names_.push_back(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryDir folder_;
    QString address_;
    std::unique_ptr<kelvane::testing::BackgroundProcess> daemon_;
    std::vector<QString> names_;
};

// logind sends this signal twice around a sleep: with true just before it and with false after the
// system has resumed. Only the second is a wake.
QDBusMessage prepareForSleep(bool starting) {
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                             QStringLiteral("PrepareForSleep"));
    signal << starting;
    return signal;
}

// Once the bus has answered a call, everything sent before it has been passed on.
void flush(QDBusConnection& connection) { (void)connection.interface()->registeredServiceNames(); }

// Everything `sender` sent has reached the handlers behind `receiver`: the bus
// passed it on before answering the sender, and wrote it to the receiver
// before its answer to the receiver, whose D-Bus thread posted it to this
// thread before handing that answer over. No waiting on the clock.
void deliverAll(QDBusConnection& sender, QDBusConnection& receiver) {
    flush(sender);
    flush(receiver);
    QCoreApplication::sendPostedEvents();
}

class LogindWakeTest : public ::testing::Test {
protected:
    // Bus signals are delivered by the event loop, which needs the application object before a
    // test body runs.
    void SetUp() override { kelvane::testing::qtTestApplication(); }
};

TEST_F(LogindWakeTest, OnlyLogindsEndOfSleepIsAWake) {
    PrivateSystemBus bus;
    QDBusConnection logind = bus.connect(QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected());
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    // Connecting adds the match rule and looks up the name's owner before it returns.
    QDBusConnection listener = bus.connect(QStringLiteral("kelvane"));
    QtWakeNotifications wake(listener);
    ASSERT_TRUE(wake.listensForSleep());
    int wakes = 0;
    wake.setSystemDidWakeHandler([&] { ++wakes; });

    logind.send(prepareForSleep(false));
    deliverAll(logind, listener);
    EXPECT_EQ(wakes, 1);

    logind.send(prepareForSleep(true));
    deliverAll(logind, listener);
    EXPECT_EQ(wakes, 1) << "going to sleep is no wake";
    logind.send(prepareForSleep(false));
    deliverAll(logind, listener);
    EXPECT_EQ(wakes, 2);

    // Another client sending the same signal is not logind.
    QDBusConnection impostor = bus.connect(QStringLiteral("impostor"));
    impostor.send(prepareForSleep(false));
    deliverAll(impostor, listener);
    logind.send(prepareForSleep(false));
    deliverAll(logind, listener);
    EXPECT_EQ(wakes, 3);
}

TEST_F(LogindWakeTest, NoSystemBusMeansNoWakeEvents) {
    QTemporaryDir nowhere;
    // The folder exists but holds no socket, so the connection fails whether or not the machine
    // has a system bus.
    QDBusConnection missing = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=") + nowhere.path() + QStringLiteral("/no_socket"), QStringLiteral("missing"));
    ASSERT_FALSE(missing.isConnected());
    QtWakeNotifications wake(missing);
    EXPECT_FALSE(wake.listensForSleep());
    int wakes = 0;
    wake.setSystemDidWakeHandler([&] { ++wakes; });
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(wakes, 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("missing"));
}

TEST_F(LogindWakeTest, AScreenAddedOrRemovedIsAScreensWake) {
    QTemporaryDir nowhere;
    QtWakeNotifications wake(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=") + nowhere.path() + QStringLiteral("/no_socket"), QStringLiteral("screens")));
    int screenWakes = 0;
    wake.setScreensDidWakeHandler([&] { ++screenWakes; });
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    emit application->screenAdded(QGuiApplication::primaryScreen());
    emit application->screenRemoved(QGuiApplication::primaryScreen());
    EXPECT_EQ(screenWakes, 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("screens"));
}

}  // namespace
}  // namespace kelvane::platform
