#include <csignal>
#include <cstdlib>
#include <iostream>

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>

#include "app/AppDelegate.h"
#include "app/ControlCommandLine.h"
#include "platform/qt/QtSettingsStore.h"

namespace {

constexpr const char* serviceName = "app.kelvane.Kelvane";
constexpr const char* objectPath = "/app/kelvane/Kelvane";
constexpr const char* interfaceName = "app.kelvane.Kelvane";

int signalPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 1;
    // Only the write: the quit itself runs on the main thread.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP quit through the event loop, so the shutdown runs in full.
void quitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Another instance owns the name: ask it to show its panel.
bool handOverToRunningInstance(QDBusConnection& bus) {
    if (!bus.isConnected()) return false;
    if (bus.registerService(serviceName)) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "ShowPanel");
    bus.call(call, QDBus::Block, 2000);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // kelvane --volume-up and the like: hand the command to the running instance and exit.
    if (const auto status = kelvane::runControlCommandLine(argc, argv)) return *status;
    // The software scene graph keeps an idle panel small and needs no GPU.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (handOverToRunningInstance(bus)) return EXIT_SUCCESS;
    quitOnSignals(app);

    // $XDG_CONFIG_HOME/kelvane/kelvane.conf: the setup guide's completion, the profiles, the last key.
    kelvane::platform::QtSettingsStore settings;
    kelvane::AppDelegate delegate(settings, {});
    QObject::connect(&delegate, &kelvane::AppDelegate::quitRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return app.exec();
}
