#pragma once

#include <atomic>
#include <memory>

#include <QObject>

#include "app/ControlThread.h"
#include "app/RefreshRequestRelay.h"
#include "core/KelvaneState.h"
#include "platform/SettingsStore.h"
#include "platform/qt/PortalGlobalShortcuts.h"
#include "platform/qt/QtMainThreadTaskQueue.h"

class QSocketNotifier;

namespace kelvane {

class MediaKeyTap;
class StatusMenuController;
class VolumeFeedback;
namespace platform {
class CachedKeyGrabAvailability;
class UdevDrmMonitor;
}  // namespace platform

// Builds the program once the event loop runs and takes it down on the way
// out: the control thread with the controller and its adapters, the status
// controller, the key tap's place, and the outside events that schedule a
// refresh (the sound server's outputs, monitors plugged in or out, the sound
// path made again after the server came back).
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Builds the control thread's backend; the real platform when empty.
        ControlThread::Factory backend;
    };

    AppDelegate(platform::SettingsStore& settings, Options options, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // The key tap stops, then every software session ends: no tap sink is left.
    void applicationWillTerminate();
    void workspaceDidWake();

    StatusMenuController* statusController() { return statusController_.get(); }
    MediaKeyTap* mediaKeyTap() { return mediaKeyTap_.get(); }
    ControlThread* controlThread() { return control_.get(); }

signals:
    // The panel's quit action.
    void quitRequested();

private:
    void watchOutsideEvents();
    void buildMediaKeyTap(const KelvaneState& initial);
    void offerControlInterface();
    // On Wayland: the keys through the desktop portal's global shortcuts, where it offers them.
    void bindPortalShortcuts();

    platform::SettingsStore& settings_;
    Options options_;
    platform::QtMainThreadTaskQueue tasks_;
    // Before the control thread: the sound layer's threads that call it end with its backend.
    RefreshRequestRelay refreshRequests_;
    std::unique_ptr<ControlThread> control_;
    std::unique_ptr<StatusMenuController> statusController_;
    // Whether our key grab holds the volume keys; read by the keyGrab check on the control thread.
    std::shared_ptr<std::atomic<bool>> ownGrabActive_ = std::make_shared<std::atomic<bool>>(false);
    // Whether the sound server answers; written on its connection's thread, read on the GUI thread.
    std::shared_ptr<std::atomic<bool>> soundServerReachable_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<platform::CachedKeyGrabAvailability> keyGrab_;
    std::unique_ptr<VolumeFeedback> feedback_;
    std::unique_ptr<MediaKeyTap> mediaKeyTap_;
    std::unique_ptr<QObject> controlHost_;
    std::unique_ptr<platform::PortalGlobalShortcuts> portalShortcuts_;
    std::unique_ptr<platform::UdevDrmMonitor> monitorEvents_;
    std::unique_ptr<QSocketNotifier> monitorNotifier_;
    bool terminated_ = false;
};

}  // namespace kelvane
