#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kelvane::platform {

// Turns SIGTERM, SIGINT and SIGHUP into `quitRequested` on the thread that
// made it, through a self-pipe: the handler only writes one byte. One per
// process; the earlier handlers come back when it is destroyed.
class QuitSignalNotifier : public QObject {
    Q_OBJECT

public:
    explicit QuitSignalNotifier(QObject* parent = nullptr);
    ~QuitSignalNotifier() override;
    QuitSignalNotifier(const QuitSignalNotifier&) = delete;
    QuitSignalNotifier& operator=(const QuitSignalNotifier&) = delete;

    // Whether the handlers are in place.
    [[nodiscard]] bool isInstalled() const { return installed_; }

signals:
    void quitRequested(int signalNumber);

private:
    void drain();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    bool installed_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kelvane::platform
