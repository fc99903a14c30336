#include <cstdlib>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QQuickWindow>
#include <QThread>

#include "app/AppDelegate.h"
#include "app/ControlCommandLine.h"
#include "app/KelvaneControlNames.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtWakeNotifications.h"
#include "platform/wayland/LayerWindowEnvironment.h"

namespace {

// Another instance owns the name: ask it to show its panel.
bool handOverToRunningInstance(QDBusConnection& bus) {
    if (!bus.isConnected()) return false;
    using namespace kelvane::KelvaneControlNames;
    if (bus.registerService(service)) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ShowPanel"));
    // The first instance takes the name before it has built its interface:
    // a call in that moment finds no object, so it is tried again for a while.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        const QString error = reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
        if (error != QLatin1String("org.freedesktop.DBus.Error.UnknownObject") &&
            error != QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") &&
            error != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            break;
        }
        QThread::msleep(50);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // kelvane --volume-up and the like: hand the command to the running instance and exit.
    if (const auto status = kelvane::runControlCommandLine(argc, argv)) return *status;
    // Before any thread reads the environment: lets the panel be a layer on Wayland.
    qputenv(kelvane::platform::layerWindowVariable, "1");
    // The software scene graph keeps an idle panel small and needs no GPU.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    kelvane::platform::QtApplication app(argc, argv);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (handOverToRunningInstance(bus)) return EXIT_SUCCESS;

    // $XDG_CONFIG_HOME/kelvane/kelvane.conf: the setup guide's completion, the profiles, the last key.
    kelvane::platform::QtSettingsStore settings;
    kelvane::AppDelegate delegate(settings, {});
    kelvane::platform::QtWakeNotifications wake;
    wake.setSystemDidWakeHandler([&delegate] { delegate.workspaceDidWake(); });
    wake.setScreensDidWakeHandler([&delegate] { delegate.workspaceDidWake(); });
    QObject::connect(&delegate, &kelvane::AppDelegate::quitRequested, &app.qtApplication(),
                     [&app] { app.terminate(); });
    app.setLaunchFinishedHandler([&delegate] { delegate.applicationDidFinishLaunching(); });
    // The tap stops and every software session ends before the settings reach the disk.
    app.setWillTerminateHandler([&delegate, &settings] {
        delegate.applicationWillTerminate();
        settings.sync();
    });
    return app.run();
}
