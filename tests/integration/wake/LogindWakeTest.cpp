/*
 * Checks the wake notifications against a D-Bus daemon started for the test, so sleep signals can
 * be sent without touching the machine's own system bus. One client takes logind's name and sends
 * its sleep signal, the object under test listens on a second connection, and a third client sends
 * the same signal without owning the name. Signals cross processes and arrive through the Qt event
 * loop, so the tests flush the sender, run the loop and only then compare counts. The remaining
 * tests use a connection to a socket that does not exist.
 */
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
        // With --nofork the started process is the daemon itself, so the SIGTERM in the destructor
        // goes to the daemon and not to a parent that has already exited.
        daemon_ = std::make_unique<kelvane::testing::BackgroundProcess>(
            std::vector<std::string>{"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config.toStdString()},
            (folder_.path() + QStringLiteral("/daemon.log")).toStdString());
        // The daemon creates the socket some time after it starts, and connecting before that
        // would give a dead connection. If the wait runs out, the test's own isConnected() check
        // reports it.
        processEventsUntil([&] { return QFile::exists(socket); });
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
    // Owning this name is what makes the connection logind for the listener; the connection name
    // "logind" is known only inside this process.
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    QtWakeNotifications wake(bus.connect(QStringLiteral("kelvane")));
    ASSERT_TRUE(wake.listensForSleep());
    int wakes = 0;
    wake.setSystemDidWakeHandler([&] { ++wakes; });

    // Qt learns the name's owner asynchronously: repeat until the first wake arrives.
    ASSERT_TRUE(processEventsUntil([&] {
        // This may send many signals before the first is accepted, so more wakes can still be on
        // their way when the wait ends.
        logind.send(prepareForSleep(false));
        return wakes > 0;
    }));
    // Drains those leftovers: the flush makes the bus pass them on, and 100 ms of event loop
    // delivers them. Resetting the counter earlier would let a late one spoil the exact counts
    // below.
    flush(logind);
    processEventsUntil([] { return false; }, 100ms);
    wakes = 0;

    // The pair stands for one full sleep, so the count has to be 1 and not 2.
    logind.send(prepareForSleep(true));
    logind.send(prepareForSleep(false));
    ASSERT_TRUE(processEventsUntil([&] { return wakes == 1; }));

    // Another client sending the same signal is not logind.
    QDBusConnection impostor = bus.connect(QStringLiteral("impostor"));
    impostor.send(prepareForSleep(false));
    // Puts the foreign signal through the bus before logind sends again, so if it were accepted
    // the total would reach 3: one from the pair, one from here and one from logind.
    flush(impostor);
    logind.send(prepareForSleep(false));
    // The wait accepts more than 2 so that a surplus wake ends it too; the extra 100 ms then gives
    // a late one time to show up before the exact comparison.
    ASSERT_TRUE(processEventsUntil([&] { return wakes >= 2; }));
    flush(logind);
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(wakes, 2);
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
    // The bus is missing on purpose: screen changes come from the GUI application and have to be
    // reported without it.
    QtWakeNotifications wake(QDBusConnection::connectToBus(QStringLiteral("unix:path=") + nowhere.path() +
                                                               QStringLiteral("/no_socket"),
                                                           QStringLiteral("screens")));
    int screenWakes = 0;
    wake.setScreensDidWakeHandler([&] { ++screenWakes; });
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    // Emits the application's own signals by hand, as no real screen can be plugged in here. The
    // count is read straight afterwards without running the event loop, so the handler has to be
    // called during the emit.
    emit application->screenAdded(QGuiApplication::primaryScreen());
    emit application->screenRemoved(QGuiApplication::primaryScreen());
    EXPECT_EQ(screenWakes, 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("screens"));
}

} // namespace
} // namespace kelvane::platform
