#pragma once

#include "platform/Application.h"
#include "platform/qt/QuitSignalNotifier.h"

#include <QApplication>

#include <memory>

namespace kelvane::platform {

// The QApplication of a tray program: no main window, no quitting when the
// last window closes; SIGTERM, SIGINT and SIGHUP quit through the same
// orderly path as `terminate`. Make it first in main, on the main thread.
class QtApplication : public Application {
public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    void setLaunchFinishedHandler(std::function<void()> handler) override;
    void setWillTerminateHandler(std::function<void()> handler) override;
    int run() override;
    void terminate() override;

    [[nodiscard]] QApplication& qtApplication() { return *application_; }

private:
    void willTerminate();

    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QuitSignalNotifier> quitSignals_;
    std::function<void()> launchFinished_;
    std::function<void()> willTerminate_;
    bool terminated_ = false;
};

}  // namespace kelvane::platform
