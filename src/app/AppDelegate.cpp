#include "app/AppDelegate.h"

#include <QDBusConnection>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include "adapters/SettingsEQProfileStore.h"
#include "app/EQBoostHintDismissal.h"
#include "app/KelvaneBackend.h"
#include "app/StatusMenuController.h"
#include "core/MediaKeyTapActivationPolicy.h"
#include "platform/linux/PulseEventSubscription.h"
#include "platform/linux/UdevDrmMonitor.h"
#include "platform/linux/X11AccessibilityTrust.h"
#include "platform/qt/DesktopStatusItem.h"

namespace kelvane {

AppDelegate::AppDelegate(platform::SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent), settings_(settings), options_(std::move(options)) {}

AppDelegate::~AppDelegate() {
    applicationWillTerminate();
    EQBoostHintDismissal::useTaskQueue(nullptr);
}

void AppDelegate::applicationDidFinishLaunching() {
    // Views that wait (the boost hint) wait on the GUI thread's queue.
    EQBoostHintDismissal::useTaskQueue(&tasks_);
    ControlThread::Factory backend = options_.backend;
    if (!backend) {
        // Each output's equalizer profile survives a restart in the settings file.
        backend = [this] {
            return std::make_unique<KelvaneBackend>(std::make_shared<SettingsEQProfileStore>(settings_),
                                                    std::make_shared<platform::X11AccessibilityTrust>());
        };
    }
    // The controller and its adapters, built on their own thread; its first state.
    control_ = std::make_unique<ControlThread>(std::move(backend));
    const KelvaneState initial =
        control_->call<KelvaneState>([](KelvaneController& controller) { return controller.state(); });

    statusController_ = std::make_unique<StatusMenuController>(
        *control_, initial, std::make_unique<platform::DesktopStatusItem>(QDBusConnection::sessionBus()), settings_);
    statusController_->onQuitRequested = [this] { emit quitRequested(); };

    // key tap: built here, after the status controller, then wired to onEnabledChanged and
    // started when MediaKeyTapActivationPolicy::shouldEnableTap(initial) holds.
    statusController_->onEnabledChanged = [](bool) {};

    watchOutsideEvents();
}

void AppDelegate::watchOutsideEvents() {
    QPointer<StatusMenuController> target(statusController_.get());
    soundServerEvents_ = std::make_unique<platform::PulseEventSubscription>([target] {
        // The subscription's thread: the refresh is scheduled on the GUI thread.
        QMetaObject::invokeMethod(
            target.data(),
            [target] {
                if (target) target->scheduleRefresh();
            },
            Qt::QueuedConnection);
    });
    monitorEvents_ = std::make_unique<platform::UdevDrmMonitor>();
    if (monitorEvents_->fd() >= 0) {
        monitorNotifier_ = std::make_unique<QSocketNotifier>(monitorEvents_->fd(), QSocketNotifier::Read);
        connect(monitorNotifier_.get(), &QSocketNotifier::activated, this, [this] {
            if (monitorEvents_->drain() > 0 && statusController_) statusController_->scheduleRefresh();
        });
    }
}

void AppDelegate::workspaceDidWake() {
    if (!control_) return;
    control_->post<KelvaneState>(
        [](KelvaneController& controller) { return controller.refresh(); }, this,
        [](const KelvaneState&) {
            // key tap: restart when MediaKeyTapActivationPolicy::shouldEnableTap(state), else stop.
        });
    if (statusController_) statusController_->scheduleRefresh();
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_ || !control_) return;
    terminated_ = true;
    // key tap: stop here, first.
    monitorNotifier_.reset();
    soundServerEvents_.reset();
    control_->call<bool>([](KelvaneController& controller) {
        controller.shutdown();
        return true;
    });
    statusController_.reset();
    control_.reset();
}

}  // namespace kelvane
