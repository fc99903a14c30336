/*
 * Starts and stops the program around one control thread. Launch makes that thread, the status
 * controller, the key tap, the D-Bus interface, the portal shortcuts and the monitor watch in this
 * order, since later parts use earlier ones. Volume keys from the grab, the portal and the bus
 * meet in the key tap, which hands them to the control thread, while outside changes end in the
 * status controller's scheduleRefresh. Callbacks that may outlast the status controller hold it
 * through QPointer. Shutdown ends the sources of input first, then the controller, then the status
 * controller and the thread.
 */
#include "app/AppDelegate.h"

#include <QDBusConnection>
#include <QPointer>
#include <QSocketNotifier>

#include "adapters/SettingsEQProfileStore.h"
#include "adapters/SettingsSoftwareLevelStore.h"
#include "app/EQBoostHintDismissal.h"
#include "app/KelvaneBackend.h"
#include "app/KelvaneControlInterface.h"
#include "app/KeySource.h"
#include "app/MediaKeyTap.h"
#include "app/PortalShortcutTable.h"
#include "app/StatusMenuController.h"
#include "app/VolumeFeedback.h"
#include "core/StatusTitle.h"
#include "core/MediaKeyTapActivationPolicy.h"
#include "platform/CachedKeyGrabAvailability.h"
#include "platform/linux/UdevDrmMonitor.h"
#include "platform/linux/X11KeyGrabAvailability.h"
#include "platform/linux/X11MediaKeyGrab.h"
#include "platform/qt/DesktopStatusItem.h"

namespace kelvane {

AppDelegate::AppDelegate(platform::SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent), settings_(settings), options_(std::move(options)) {}

AppDelegate::~AppDelegate() {
    applicationWillTerminate();
    // The queue is a member of this object, so the pointer set at launch must not outlive it.
    EQBoostHintDismissal::useTaskQueue(nullptr);
}

void AppDelegate::applicationDidFinishLaunching() {
    // Views that wait (the boost hint) wait on the GUI thread's queue.
    EQBoostHintDismissal::useTaskQueue(&tasks_);
    // The key grab check answers "free" while our own grab holds the keys, and
    // probes again only when told something may have changed.
    keyGrab_ =
        std::make_shared<platform::CachedKeyGrabAvailability>(std::make_shared<platform::X11KeyGrabAvailability>(
            std::string(), [held = ownGrabActive_] { return held->load(); }));
    // A factory given in the options replaces the whole backend below, its settings stores and
    // both callbacks included.
    ControlThread::Factory backend = options_.backend;
    if (!backend) {
        // Each output's equalizer profile and software level survive a restart in the settings file.
        // Taps and bridges made again after a server restart, and any change of
        // the server's sinks, default or reachability: the state is read afresh.
        backend = [this, keyGrab = keyGrab_] {
            auto refresh = [relay = &refreshRequests_] { relay->request(); };
            auto serverChanged = [relay = &refreshRequests_, reachable = soundServerReachable_](bool now) {
                // Stored before the request, so the refresh it causes already finds the new value.
                reachable->store(now);
                relay->request();
            };
            return std::make_unique<KelvaneBackend>(std::make_shared<SettingsEQProfileStore>(settings_), keyGrab,
                                                    refresh, serverChanged,
                                                    std::make_shared<SettingsSoftwareLevelStore>(settings_));
        };
    }
    // The controller and its adapters, built on their own thread; its first state.
    control_ = std::make_unique<ControlThread>(std::move(backend));
    // The GUI thread waits here for the answer, because the status controller and the key tap both
    // start from this state.
    const KelvaneState initial =
        control_->call<KelvaneState>([](KelvaneController& controller) { return controller.state(); });

    statusController_ = std::make_unique<StatusMenuController>(
        *control_, initial, std::make_unique<platform::DesktopStatusItem>(QDBusConnection::sessionBus()), settings_);
    statusController_->onQuitRequested = [this] { emit quitRequested(); };
    statusController_->soundServerReachable = [reachable = soundServerReachable_] { return reachable->load(); };
    refreshRequests_.setTarget([this] {
        if (statusController_) statusController_->scheduleRefresh();
    });

    // Needs statusController_, and has to come before the next two steps: the control interface's
    // volume handlers use mediaKeyTap_ without a check.
    buildMediaKeyTap(initial);
    offerControlInterface();
    bindPortalShortcuts();

    watchOutsideEvents();
}

// Does nothing unless chooseKeySource picks the portal. The session type must be exactly
// "wayland"; an unset variable counts as not Wayland.
void AppDelegate::bindPortalShortcuts() {
    // On X11 our own grab takes the keys; only on Wayland can nothing but the compositor.
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (chooseKeySource(wayland, true) != KeySource::portal) return;
    auto shortcuts = std::make_unique<platform::PortalGlobalShortcuts>(QDBusConnection::sessionBus());
    // Both pointers turn null when their objects are deleted, so a late answer from the portal
    // finds nothing to call.
    QPointer<StatusMenuController> status(statusController_.get());
    QPointer<GlassDialViewState> view(&statusController_->viewState());
    shortcuts->onBound = [view](bool bound) {
        // Without the portal the setup guide names the commands to bind instead.
        if (view) view->setKeysThroughPortal(bound);
    };
    shortcuts->onActivated = [this, status](const QString& id) {
        const auto action = shortcutAction(id);
        // An id that names no action is ignored. Without a key tap every action is, the panel's
        // included.
        if (!action || !mediaKeyTap_) return;
        switch (*action) {
        case ShortcutAction::volumeUp:
            mediaKeyTap_->pressFromShortcut(MediaKeyRouter::Key::volumeUp);
            break;
        case ShortcutAction::volumeDown:
            mediaKeyTap_->pressFromShortcut(MediaKeyRouter::Key::volumeDown);
            break;
        case ShortcutAction::toggleMute:
            mediaKeyTap_->pressFromShortcut(MediaKeyRouter::Key::mute);
            break;
        case ShortcutAction::togglePanel:
            if (status) status->togglePanel();
            break;
        }
    };
    // Started only now that both callbacks are set, so an early answer is not lost.
    shortcuts->start(portalShortcuts());
    portalShortcuts_ = std::move(shortcuts);
}

void AppDelegate::watchOutsideEvents() {
    monitorEvents_ = std::make_unique<platform::UdevDrmMonitor>();
    // With a negative descriptor no notifier is made, and monitor changes schedule no refresh from
    // here.
    if (monitorEvents_->fd() >= 0) {
        monitorNotifier_ = std::make_unique<QSocketNotifier>(monitorEvents_->fd(), QSocketNotifier::Read);
        connect(monitorNotifier_.get(), &QSocketNotifier::activated, this, [this] {
            // The notifier fires again while the descriptor stays readable, so each activation has
            // to drain it. Events drained together cause one refresh request.
            if (monitorEvents_->drain() > 0 && statusController_) statusController_->scheduleRefresh();
        });
    }
}

// Wires the tap to the rest. A press leaves through runOnController, its job runs on the control
// thread, and the optional state that returns goes to `done`. The tap is started here only if the
// initial state allows it; later onEnabledChanged or workspaceDidWake may switch it on.
void AppDelegate::buildMediaKeyTap(const KelvaneState& initial) {
    QPointer<StatusMenuController> status(statusController_.get());
    feedback_ = std::make_unique<VolumeFeedback>([status] { return status && status->isPanelShown(); });

    MediaKeyTap::Wiring wiring;
    wiring.updateMediaKeyCapture = [status](bool isActive) {
        if (status) status->updateMediaKeyCapture(isActive);
    };
    wiring.recordMediaKeyCapture = [status](MediaKeyRouter::Key key) {
        if (status) status->recordMediaKeyCapture(key);
    };
    wiring.scheduleRefresh = [status] {
        if (status) status->scheduleRefresh();
    };
    // Results come back the one way every control thread result does (ControlThread::post).
    wiring.runOnController = [this](MediaKeyPressEvent press, MediaKeyTap::KeyPressJob job, QObject* context,
                                    MediaKeyTap::JobDone done) {
        // After shutdown there is no control thread: the press is dropped and `done` is not
        // called.
        if (!control_) return;
        control_->postKeyPress<std::optional<KelvaneState>>(press, std::move(job), context, std::move(done));
    };
    wiring.onVolumeKeyApplied = [this](const KelvaneState& state) {
        if (feedback_) feedback_->show(static_cast<int>(levelPercent(state.volume.level)), state.volume.isMuted);
    };
    // Feeds the flag that the X11 grab check reads. The shared pointer keeps it valid for
    // whichever side lives longer.
    wiring.onRunningChanged = [held = ownGrabActive_](bool running) { held->store(running); };
    wiring.onKeyGrabMayHaveChanged = [keyGrab = keyGrab_] { keyGrab->markStale(); };
    mediaKeyTap_ = std::make_unique<MediaKeyTap>(std::make_unique<platform::X11MediaKeyGrab>(), std::move(wiring));

    // The plain pointer holds because applicationWillTerminate drops the status controller while
    // the tap still exists.
    statusController_->onEnabledChanged = [tap = mediaKeyTap_.get()](bool enabled) { tap->setEnabled(enabled); };
    statusController_->onVolumeKeysRequested = [keyGrab = keyGrab_] { keyGrab->markStale(); };
    if (MediaKeyTapActivationPolicy::shouldEnableTap(initial)) mediaKeyTap_->start();
}

void AppDelegate::offerControlInterface() {
    // Kept apart from this object so that shutdown can end the interface alone: Qt takes a
    // destroyed object off the bus.
    controlHost_ = std::make_unique<QObject>();
    QPointer<StatusMenuController> status(statusController_.get());
    KelvaneControlInterface::Handlers handlers;
    handlers.showPanel = [status] {
        // Toggles only a hidden panel, so asking twice leaves it open.
        if (status && !status->isPanelShown()) status->togglePanel();
    };
    handlers.togglePanel = [status] {
        if (status) status->togglePanel();
    };
    // Through the same path as a grabbed key, feedback included.
    handlers.volumeUp = [this] { mediaKeyTap_->pressFromShortcut(MediaKeyRouter::Key::volumeUp); };
    handlers.volumeDown = [this] { mediaKeyTap_->pressFromShortcut(MediaKeyRouter::Key::volumeDown); };
    handlers.toggleMute = [this] { mediaKeyTap_->pressFromShortcut(MediaKeyRouter::Key::mute); };
    handlers.copyDiagnostics = [status] {
        if (status) status->copyDiagnostics();
    };
    handlers.percent = [status] {
        auto* controller = status.data();
        // Reads the last state the status controller holds instead of asking the control thread; 0
        // once that controller is gone.
        return controller != nullptr ? static_cast<int>(levelPercent(controller->lastState().volume.level)) : 0;
    };
    new KelvaneControlInterface(controlHost_.get(), std::move(handlers));
    (void)registerKelvaneControl(controlHost_.get());  // without a session bus the keys still work
}

// After a wake the state is read afresh before the key tap is touched, since the answer decides
// whether the tap restarts or stops. Does nothing before launch or after shutdown.
void AppDelegate::workspaceDidWake() {
    if (!control_) return;
    // Marked before the refresh is posted, so that refresh cannot rely on a grab answer from
    // before the sleep.
    if (keyGrab_) keyGrab_->markStale();
    control_->post<KelvaneState>([](KelvaneController& controller) { return controller.refresh(); }, this,
                                 [this](const KelvaneState& state) {
                                     if (!mediaKeyTap_) return;
                                     if (MediaKeyTapActivationPolicy::shouldEnableTap(state)) {
                                         mediaKeyTap_->restart();
                                     } else {
                                         mediaKeyTap_->stop();
                                     }
                                 });
    // The state posted above reaches only the key tap; the status controller needs a refresh of
    // its own.
    if (statusController_) statusController_->scheduleRefresh();
}

// Runs its steps once, whether called on quit, from the destructor or both. Without a control
// thread there is nothing to take down.
void AppDelegate::applicationWillTerminate() {
    if (terminated_ || !control_) return;
    terminated_ = true;
    if (mediaKeyTap_) mediaKeyTap_->stop();
    // The bus and portal handlers go while the tap they call still exists, and before control_ is
    // dropped.
    controlHost_.reset();
    portalShortcuts_.reset();
    // Goes before monitorEvents_, whose descriptor it watches; that one lives until the
    // destructor.
    monitorNotifier_.reset();
    // The returned true means nothing in itself. Waiting for it ensures that the controller's
    // shutdown has finished before its thread is dropped.
    control_->call<bool>([](KelvaneController& controller) {
        controller.shutdown();
        return true;
    });
    // The control thread's backend still exists and may ask for a refresh, so the relay loses its
    // target before the status controller goes.
    refreshRequests_.setTarget({});
    // Holds a reference to the control thread, so it has to go first.
    statusController_.reset();
    control_.reset();
}

}  // namespace kelvane
