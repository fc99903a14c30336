/*
 * Drives the remote control of a running instance and the volume feedback over a D-Bus daemon
 * started for the suite. The command tests put an object on the bus whose handlers record what
 * they are asked, then send commands to it. The feedback tests look at our own level window, or at
 * what reaches a fake desktop display. All tests share one bus and one QApplication, so a test
 * that takes a bus name gives it back before it ends; otherwise the next could find an instance or
 * a desktop display already there.
 */
#include "app/ControlCommandLine.h"
#include "app/KelvaneControlInterface.h"
#include "app/KelvaneControlNames.h"
#include "app/VolumeFeedback.h"

#include "fixtures/FakeOSDService.h"
#include "fixtures/PrivateSessionBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

// Runs the event loop until `done` (the bound only keeps a fault from hanging the suite).
bool pumpUntil(const std::function<bool()>& done, int boundMilliseconds = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > boundMilliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A process can hold just one QApplication at a time, so it and the bus are made once for the
// suite, not per test.
class ControlAndFeedbackTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<PrivateSessionBus> bus;
    static inline std::unique_ptr<QApplication> application;

    static void SetUpTestSuite() {
        bus = std::make_unique<PrivateSessionBus>();
        // Qt reads this when the QApplication is constructed, so it must be set before; the
        // offscreen platform needs no display server.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so they must outlast
        // this function.
        static int argc = 1;
        static char name[] = "kelvane-control-test";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() {
        application.reset();
        bus.reset();
    }
    void SetUp() override { ASSERT_TRUE(bus->running()) << "dbus-daemon did not start"; }
};

TEST_F(ControlAndFeedbackTest, CommandsReachTheRunningInstance) {
    EXPECT_EQ(sendControlCommand(ControlCommand::volumeDown), 1) << "no instance yet";

    std::vector<std::string> calls;
    QObject host;
    KelvaneControlInterface::Handlers handlers;
    handlers.showPanel = [&] { calls.emplace_back("ShowPanel"); };
    handlers.volumeUp = [&] { calls.emplace_back("VolumeUp"); };
    handlers.volumeDown = [&] { calls.emplace_back("VolumeDown"); };
    handlers.toggleMute = [&] { calls.emplace_back("ToggleMute"); };
    handlers.togglePanel = [&] { calls.emplace_back("TogglePanel"); };
    handlers.percent = [] { return 56; };
    new KelvaneControlInterface(&host, handlers);
    ASSERT_TRUE(registerKelvaneControl(&host));

    for (const auto command : {ControlCommand::volumeUp, ControlCommand::volumeDown, ControlCommand::toggleMute,
                               ControlCommand::togglePanel}) {
        EXPECT_EQ(sendControlCommand(command), 0) << controlMethodName(command);
    }
    // Comparing the whole list also shows that no command ran twice and that showPanel, which has
    // a handler but is not sent here, was not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"VolumeUp", "VolumeDown", "ToggleMute", "TogglePanel"}));

    QDBusInterface remote(KelvaneControlNames::service, KelvaneControlNames::path, KelvaneControlNames::interface);
    EXPECT_EQ(remote.property("Percent").toInt(), 56);
    EXPECT_FALSE(remote.setProperty("Percent", 10)) << "read-only";

    // The handlers refer to locals of this test, so the object leaves the bus before they go;
    // without the service name, sending gives 1 again.
    QDBusConnection::sessionBus().unregisterObject(KelvaneControlNames::path);
    (void)QDBusConnection::sessionBus().interface()->unregisterService(KelvaneControlNames::service);
    EXPECT_EQ(sendControlCommand(ControlCommand::volumeUp), 1) << "the instance has gone";
}

// A command that reaches a stalled instance after its caller gave up must not act then.
TEST_F(ControlAndFeedbackTest, ACommandPastItsDeadlineIsDropped) {
    int ups = 0;
    QObject host;
    KelvaneControlInterface::Handlers handlers;
    handlers.volumeUp = [&] { ++ups; };
    new KelvaneControlInterface(&host, handlers);
    ASSERT_TRUE(registerKelvaneControl(&host));
    QDBusInterface remote(KelvaneControlNames::service, KelvaneControlNames::path, KelvaneControlNames::interface);

    // The second argument is the deadline in milliseconds on the clock of
    // controlClockMilliseconds, here one millisecond in the past. The cast makes it a 64-bit
    // integer in the call's signature, whatever type the clock returns.
    const QDBusMessage late = remote.call(QStringLiteral("RunCommand"), QStringLiteral("VolumeUp"),
                                          static_cast<qlonglong>(controlClockMilliseconds() - 1));
    // A dropped command still gets a normal reply, not an error, so the count is what tells the
    // two cases apart.
    EXPECT_EQ(late.type(), QDBusMessage::ReplyMessage) << late.errorMessage().toStdString();
    EXPECT_EQ(ups, 0) << "past its deadline";
    const QDBusMessage inTime = remote.call(QStringLiteral("RunCommand"), QStringLiteral("VolumeUp"),
                                            static_cast<qlonglong>(controlClockMilliseconds() + 60000));
    EXPECT_EQ(inTime.type(), QDBusMessage::ReplyMessage) << inTime.errorMessage().toStdString();
    EXPECT_EQ(ups, 1) << "within its deadline";

    QDBusConnection::sessionBus().unregisterObject(KelvaneControlNames::path);
    (void)QDBusConnection::sessionBus().interface()->unregisterService(KelvaneControlNames::service);
}

TEST_F(ControlAndFeedbackTest, OurLevelWindowShowsOneLevelAtATime) {
    bool panelShown = false;
    // The lambda reads panelShown at each call, so the change further down reaches this same
    // object.
    VolumeFeedback feedback([&] { return panelShown; });
    feedback.show(56, false);
    auto* window = feedback.levelWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->percent(), 56);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    feedback.show(62, false);
    EXPECT_EQ(feedback.levelWindow(), window) << "replaced, not stacked";
    EXPECT_EQ(window->percent(), 62);
    feedback.show(62, true);
    EXPECT_TRUE(window->muted());

    EXPECT_TRUE(pumpUntil([&] { return !window->isVisible(); })) << "hides by itself";

    panelShown = true;
    feedback.show(70, false);
    // The window had already hidden itself, so this checks that show() does not bring it back.
    EXPECT_FALSE(window->isVisible()) << "the open panel shows the level itself";
}

TEST_F(ControlAndFeedbackTest, TheDesktopsOwnDisplayGetsThePercentInstead) {
    auto desktop = QDBusConnection::connectToBus(QString::fromStdString(bus->address()), "desktop");
    ASSERT_TRUE(desktop.isConnected());
    FakeOSDService osd;
    ASSERT_TRUE(desktop.registerObject("/org/kde/osdService", &osd, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService("org.kde.plasmashell"));

    VolumeFeedback feedback([] { return false; });
    feedback.show(44, false);
    feedback.show(50, true);
    // The calls arrive through this thread's event loop, so it must run before they can be
    // counted.
    EXPECT_TRUE(pumpUntil([&] { return osd.volumes.size() == 2; }));
    // A muted level arrives as 0: show(50, true) gives 0, not 50.
    EXPECT_EQ(osd.volumes, (std::vector<int>{44, 0}));
    EXPECT_EQ(feedback.levelWindow(), nullptr);

    desktop.unregisterService("org.kde.plasmashell");
    QDBusConnection::disconnectFromBus("desktop");
}

}  // namespace
}  // namespace kelvane::testing
