/*
 * Runs the Qt event loop and brings quit signals and `terminate` onto one shutdown path. A quit
 * request only queues an exit on the loop; as the loop ends, Qt emits aboutToQuit, and that calls
 * the will-terminate handler. The launch handler has to be set before `run`, which blocks until
 * the loop exits.
 */
#include "platform/qt/QtApplication.h"

#include <QMetaObject>
#include <QTimer>

namespace kelvane::platform {

QtApplication::QtApplication(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)), quitSignals_(std::make_unique<QuitSignalNotifier>()) {
    QApplication::setApplicationName(QStringLiteral("kelvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(quitSignals_.get(), &QuitSignalNotifier::quitRequested, application_.get(),
                     [this](int) { terminate(); });
    QObject::connect(application_.get(), &QCoreApplication::aboutToQuit, application_.get(),
                     [this] { willTerminate(); });
}

QtApplication::~QtApplication() {
    // Both Qt objects go here, while the handlers and terminated_ still exist; left to member
    // order, the handlers would be destroyed first.
    quitSignals_.reset();
    application_.reset();
}

void QtApplication::setLaunchFinishedHandler(std::function<void()> handler) { launchFinished_ = std::move(handler); }

void QtApplication::setWillTerminateHandler(std::function<void()> handler) { willTerminate_ = std::move(handler); }

int QtApplication::run() {
    // A zero timer fires only once the loop is running, so the launch handler may already call
    // `terminate`.
    QTimer::singleShot(0, application_.get(), [this] {
        if (launchFinished_) launchFinished_();
    });
    return QApplication::exec();
}

void QtApplication::terminate() {
    QMetaObject::invokeMethod(
        application_.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void QtApplication::willTerminate() {
    // The handler runs at most once, even if aboutToQuit is emitted again.
    if (terminated_) return;
    terminated_ = true;
    if (willTerminate_) willTerminate_();
}

}  // namespace kelvane::platform
