/*
 * Connects the tray item, the panel and the view state to the controller on its own thread. A user
 * action becomes an operation posted through apply; the state it returns comes back to the GUI
 * thread and sync spreads it to the view state, the setup guide, the tray and the key tap. Polled
 * meter readings take a shorter path unless something else changed too. Panel size, placement and
 * the meter timer follow from the current screen and snapshot, so they are worked out again
 * whenever either changes.
 */
#include "app/StatusMenuController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

#include "app/KelvanePanel.h"
#include "app/SoundServerAbsence.h"
#include "core/GlassDialInteraction.h"
#include "core/MediaKeyTapActivationPolicy.h"
#include "core/SetupGuideSnapshot.h"
#include "messages/MessageTable.h"

namespace kelvane {

namespace {

constexpr int levelPollMilliseconds = 100;
// Ten polls of 100 ms make one whole refresh about every second.
constexpr int wholeRefreshEveryLevelPolls = 10;

PanelRect toPanelRect(const QRect& rect) {
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

}  // namespace

// The order matters: configureActions reads services_.startAtLogin, so the services must be in
// place first, and the panel is built on the view state. The callbacks in the public members are
// still unset here, so this first drawing counts the server as reachable; the scheduled refresh
// runs after the constructor returns.
StatusMenuController::StatusMenuController(ControlThread& control, const KelvaneState& initialState,
                                           std::unique_ptr<platform::StatusItem> statusItem,
                                           platform::SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent),
      lastMediaKeyCaptureDescription(messageText(MessageID::keyCaptureNone)),
      control_(control),
      settings_(settings),
      statusItem_(std::move(statusItem)),
      setupPreferences_(settings),
      viewState_(
          std::make_unique<GlassDialViewState>(GlassDialSnapshot(initialState), SetupGuideSnapshot(initialState))),
      lastState_(initialState) {
    useServices(std::move(options.services));
    configureButton();
    if (options.withPanel) configurePanel();
    configureActions();
    updateSetupPresentation(initialState);
    scheduleRefresh();
    presentFirstRunSetupIfNeeded();
}

StatusMenuController::~StatusMenuController() {
    stopLevelTimer();
    // The panel's views observe the view state: the window goes first.
    panel_.reset();
}

void StatusMenuController::configureButton() {
    statusItem_->onActivate = [this] { togglePanel(); };
    statusItem_->onScroll = [this](int steps) { stepVolume(steps); };
    refreshStatusButton(viewState_->snapshot());
}

void StatusMenuController::configurePanel() {
    panel_ = std::make_unique<KelvanePanel>(*viewState_);
    panel_->keyHandler = [this](const QKeyEvent& event) { return handleKeyDown(event); };
    panel_->onOutsideClick = [this] {
        // Closing waits for the current event to finish, as the click's own handlers may still run.
        QTimer::singleShot(0, this, [this] { closePanel(); });
    };
    const PanelRect size = currentWindowSize();
    panel_->resize(static_cast<int>(size.width), static_cast<int>(size.height));
}

void StatusMenuController::configureActions() {
    GlassDialViewState& state = *viewState_;
    // The view state lives inside this object, so its callbacks never outlive it.
    state.onVolumeChange = [this](std::int64_t percent) { setVolume(percent); };
    state.onToggleMute = [this] { toggleMute(); };
    state.onToggleEnable = [this] { toggleEnabled(); };
    state.onRefreshOutput = [this] { refreshOutput(); };
    state.onCopyDiagnostics = [this] { copyDiagnostics(); };
    state.onOpenSettings = [this] { openRelevantSettings(); };
    state.onOpenSetupGuide = [this] { openSetupGuide(); };
    state.onFinishSetup = [this] { finishSetupGuide(); };
    state.onRequestVolumeKeys = [this] { requestVolumeKeys(); };
    state.onOpenAudioSettings = [this] { openAudioSettings(); };
    state.onScreenChanged = [this] { resizePanelForScreenChange(); };
    state.onEQToggle = [this](bool enabled) { setEQEnabled(enabled); };
    state.onEQPreset = [this](EQPresetName preset) { selectEQPreset(preset); };
    state.onEQBandChange = [this](std::int64_t id, double gain) { updateEQBand(id, gain); };
    state.onEQPreampChange = [this](double preamp) { updateEQPreamp(preamp); };
    state.onEQReset = [this](bool confirm) { resetEQ(confirm); };
    state.onDismissBoostHint = [this] { dismissBoostHint(); };
    state.onSwitchToSoftwareProcessing = [this] { switchToSoftwareProcessing(); };
    state.onQuit = [this] { quitApplication(); };
    // The view gets the setting read back after the attempt, not the one asked for, so a failed
    // write leaves the switch at the true position.
    state.onToggleStartAtLogin = [this] {
        (void)services_.startAtLogin->setEnabled(!services_.startAtLogin->enabled());  // a failure is said on stderr
        viewState_->updateStartAtLogin(services_.startAtLogin->enabled());
    };
    state.updateStartAtLogin(services_.startAtLogin->enabled());
}

void StatusMenuController::refreshStatusButton(const GlassDialSnapshot& snapshot) {
    statusItem_->show({snapshot.statusSymbolName, snapshot.statusTitle, snapshot.levelPercent, snapshot.isEnabled,
                       soundServerToolTipDetail(isSoundServerReachable())});
}

bool StatusMenuController::isSoundServerReachable() const { return !soundServerReachable || soundServerReachable(); }

// Takes the controller's raw state and adapts it for a missing server itself. lastState_ holds the
// adapted form, which is what syncPolledLevels compares against.
void StatusMenuController::sync(const KelvaneState& controllerState) {
    const KelvaneState state = presentedForSoundServer(controllerState, isSoundServerReachable());
    lastState_ = state;
    const GlassDialSnapshot snapshot(state);
    viewState_->update(snapshot);
    updateSetupPresentation(state);
    refreshStatusButton(snapshot);
    // Called on each sync, not just when the answer changes, so the handler must accept repeated
    // values.
    if (onEnabledChanged) onEnabledChanged(MediaKeyTapActivationPolicy::shouldEnableTap(state));
    // The equalizer's height depends on its availability and boost hint, so new state can change
    // the panel's size while it is open.
    if (isPanelShown()) updatePanelSize(false, true);
    // The equalizer can become available or go while its screen is shown: the meters
    // poll exactly while it is shown and available.
    updateLevelTimer();
}

void StatusMenuController::syncPolledLevels(const KelvaneState& state) {
    // Ten times a second while the meters run: the whole screen, the tray and the setup
    // guide re-read for every poll cost more than the meters themselves.
    KelvaneState withOldLevels = presentedForSoundServer(state, isSoundServerReachable());
    // With the old readings put into the new state, equality means that nothing but the readings
    // differs. If only the peaks moved, the two match and just the meters update; if the mute
    // state changed as well, they differ and sync runs.
    withOldLevels.audioProcessing.levels = lastState_.audioProcessing.levels;
    if (!(withOldLevels == lastState_)) {
        // Passes on the raw state, whose new readings are intact, rather than the copy that
        // carries the old ones.
        sync(state);
        return;
    }
    lastState_ = presentedForSoundServer(state, isSoundServerReachable());
    viewState_->updateLevels(state.audioProcessing.levels);
}

void StatusMenuController::updateSetupPresentation(const KelvaneState& state) {
    viewState_->updateSetupSnapshot(SetupGuideSnapshot(state));
}

// The operation runs on the control thread and must use only the controller and what it captured
// by value. Its result reaches sync later, so a caller can't expect lastState_ to have changed
// when this returns.
void StatusMenuController::apply(std::function<KelvaneState(KelvaneController&)> operation,
                                 ControlThread::Coalescing coalescing) {
    control_.post<KelvaneState>(
        std::move(operation), this, [this](const KelvaneState& state) { sync(state); }, coalescing);
}

void StatusMenuController::refresh() {
    // Cleared before posting, so a request made from now on can schedule another refresh.
    // refreshOutput leaves the flag alone, as it doesn't stand for the scheduled one.
    refreshScheduled_ = false;
    apply([](KelvaneController& controller) { return controller.refresh(); }, ControlThread::Coalescing::refresh);
}

void StatusMenuController::refreshOutput() {
    apply([](KelvaneController& controller) { return controller.refresh(); }, ControlThread::Coalescing::refresh);
}

void StatusMenuController::scheduleRefresh() {
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    // One turn of the event loop first, so every request of this turn joins this one.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

// The enabled check runs inside the operation, against the controller's state at that moment and
// not the possibly older one on screen. A target is an absolute percentage, so it can be coalesced
// with others of its kind without losing a part of the sum.
void StatusMenuController::setVolume(std::int64_t percent) {
    apply(
        [percent](KelvaneController& controller) {
            // Switched off: no command; the sync redraws the dial at the real level.
            if (!controller.isEnabled()) return controller.refresh();
            (void)controller.handle(GlassDialInteraction::command(percent));
            return controller.state();
        },
        ControlThread::Coalescing::volumeTarget);
}

void StatusMenuController::toggleMute() {
    apply([](KelvaneController& controller) {
        if (!controller.isEnabled()) return controller.refresh();
        (void)controller.handle(GlassDialInteraction::muteCommand());
        return controller.state();
    });
}

// Posts one operation per step without coalescing, because steps are relative and dropping one
// would change the result. A value of -3 queues three steps down, and 0 queues nothing.
void StatusMenuController::stepVolume(int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
        apply([up = steps > 0](KelvaneController& controller) {
            if (!controller.isEnabled()) return controller.refresh();
            (void)controller.handle(up ? VolumeCommand::stepUp() : VolumeCommand::stepDown());
            return controller.state();
        });
    }
}

void StatusMenuController::toggleEnabled() {
    control_.post<KelvaneState>(
        [](KelvaneController& controller) { return controller.setEnabled(!controller.isEnabled()); }, this,
        [this](const KelvaneState& state) {
            if (onEnabledChanged) onEnabledChanged(MediaKeyTapActivationPolicy::shouldEnableTap(state));
            sync(state);
        });
}

// The equalizer operations below use the default of no coalescing: each posted edit runs, and its
// state is synced.
void StatusMenuController::setEQEnabled(bool enabled) {
    apply([enabled](KelvaneController& controller) { return controller.setEQEnabled(enabled); });
}
void StatusMenuController::selectEQPreset(EQPresetName preset) {
    apply([preset](KelvaneController& controller) { return controller.selectEQPreset(preset); });
}
void StatusMenuController::updateEQBand(std::int64_t bandID, double gainDB) {
    apply([bandID, gainDB](KelvaneController& controller) { return controller.updateEQBand(bandID, gainDB); });
}
void StatusMenuController::updateEQPreamp(double preampDB) {
    apply([preampDB](KelvaneController& controller) { return controller.updateEQPreamp(preampDB); });
}
void StatusMenuController::dismissBoostHint() {
    apply([](KelvaneController& controller) { return controller.dismissEQBoostHint(); });
}
void StatusMenuController::switchToSoftwareProcessing() {
    apply([](KelvaneController& controller) { return controller.switchCurrentOutputToSoftwareProcessing(); });
}

bool StatusMenuController::isPanelShown() const { return panel_ && panel_->isOpen(); }

void StatusMenuController::togglePanel() {
    // The press is ignored only when there is neither a tray button nor a panel.
    if (!statusItem_->hasButton() && !panel_) return;
    if (isPanelShown()) {
        closePanel();
        return;
    }
    // The panel opens with the state already known; the refreshed one arrives later through sync.
    refresh();
    // The pending guide is selected before showPanel, so the panel is sized for that screen from
    // the start. Clearing the flag keeps the next opening from forcing it again.
    if (firstRunSetupPending && !setupPreferences_.isCompleted()) {
        firstRunSetupPending = false;
        viewState_->showSetupGuide();
    }
    showPanel();
    // Waits one turn so that the click which opened the panel is done before outside clicks are
    // watched. The panel may have closed by then, hence the second check.
    QTimer::singleShot(0, this, [this] {
        if (panel_ && isPanelShown()) panel_->installOutsideClickMonitor();
    });
    updateLevelTimer();
}

void StatusMenuController::showPanel() {
    if (!panel_) return;
    // The size is forced first, then positionPanel replaces the whole placement using the tray
    // item's current anchor, which may have moved since the last opening.
    updatePanelSize(true, false);
    positionPanel();
    panel_->showAtPlacement();
}

void StatusMenuController::closePanel() {
    if (!isPanelShown()) return;
    panel_->hidePanel();
    panel_->removeMonitors();
    stopLevelTimer();
    viewState_->hideMoreActions();
    // Returning to the dial once the panel is hidden makes the next opening start there, without
    // the change being seen.
    viewState_->showDial();
}

// Switching screens can change the height, and entering or leaving the equalizer starts or stops
// the meter poll.
void StatusMenuController::resizePanelForScreenChange() {
    updatePanelSize(false, true);
    updateLevelTimer();
}

double StatusMenuController::currentContentHeight() const {
    const GlassDialSnapshot& snapshot = viewState_->snapshot();
    switch (viewState_->screen()) {
    case GlassDialViewState::Screen::setup:
        return KelvanePanelGeometry::setupContentHeight;
    case GlassDialViewState::Screen::equalizer:
        return KelvanePanelGeometry::equalizerContentHeight(snapshot.eqAvailable, snapshot.eqBoostHintVisible);
    case GlassDialViewState::Screen::dial:
        break;
    }
    return KelvanePanelGeometry::dialContentHeight;
}

// Only the width and height mean anything here; the zero position is a filler that callers replace
// or ignore.
PanelRect StatusMenuController::currentWindowSize() const {
    return {0, 0, KelvanePanelGeometry::windowWidth, KelvanePanelGeometry::windowHeight(currentContentHeight())};
}

// Returns whether the panel was placed again. Sizes are compared in whole pixels, so a wanted
// height of 412.7 matches a panel 412 high. `force` skips that comparison, and
// `preserveWindowFrame` resizes from the window's present geometry, taking the arrow's direction
// into account.
bool StatusMenuController::updatePanelSize(bool force, bool preserveWindowFrame) {
    if (!panel_) return false;
    const PanelRect size = currentWindowSize();
    const QSize wanted(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!force && panel_->size() == wanted) return false;
    // Starts from the current placement and replaces only its frame, so the arrow's details
    // survive a resize.
    PanelPlacement placement = panel_->placement();
    if (preserveWindowFrame) {
        placement.frame = KelvanePanelGeometry::resizedKeepingAnchorEdge(toPanelRect(panel_->geometry()), size.height,
                                                                         placement.arrowPointsDown);
    } else {
        placement.frame = {static_cast<double>(panel_->x()), static_cast<double>(panel_->y()), size.width,
                           size.height};
    }
    panel_->place(placement);
    return true;
}

void StatusMenuController::positionPanel() {
    if (!panel_) return;
    const auto anchor = statusItem_->anchor();
    // An anchor that lies on no screen falls back to the primary one, as does a missing anchor.
    // With no screen at all, the placement works from an empty rectangle.
    QScreen* screen = anchor ? QGuiApplication::screenAt(QPoint(anchor->x, anchor->y)) : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    const PanelRect visible = screen ? toPanelRect(screen->availableGeometry()) : PanelRect{};
    const PanelRect button = anchor
                                 ? PanelRect{static_cast<double>(anchor->x), static_cast<double>(anchor->y),
                                             static_cast<double>(anchor->width), static_cast<double>(anchor->height)}
                                 : KelvanePanelGeometry::fallbackButtonFrame(visible);
    panel_->place(KelvanePanelGeometry::place(button, visible, currentWindowSize().height));
}

// May be called after any change: it stops the timer when the meters aren't visible and leaves a
// running one alone. Restarting it each time would reset the count, and frequent syncs could keep
// the whole refresh from ever coming due.
void StatusMenuController::updateLevelTimer() {
    const bool wanted = isPanelShown() && viewState_->screen() == GlassDialViewState::Screen::equalizer &&
                        viewState_->snapshot().eqAvailable;
    if (!wanted) {
        stopLevelTimer();
        return;
    }
    if (levelTimer_) return;
    levelTimer_ = std::make_unique<QTimer>();
    levelTimer_->setInterval(levelPollMilliseconds);
    levelPolls_ = 0;
    // Each poll reads the meters alone; every tenth refreshes the whole state, so the screen
    // also follows what no server event reports. One still waiting on the control thread
    // absorbs the next of its kind.
    connect(levelTimer_.get(), &QTimer::timeout, this, [this] {
        // Counting starts at 1, so polls 1 to 9 read levels and poll 10 is the first whole
        // refresh.
        const bool whole = ++levelPolls_ % wholeRefreshEveryLevelPolls == 0;
        control_.post<KelvaneState>(
            [whole](KelvaneController& controller) {
                return whole ? controller.refresh() : controller.refreshLevels();
            },
            this, [this](const KelvaneState& state) { syncPolledLevels(state); },
            whole ? ControlThread::Coalescing::refresh : ControlThread::Coalescing::levels);
    });
    levelTimer_->start();
}

// Destroying the timer also ends its connection, and levelTimerRunning relies on the pointer being
// null. A poll already posted can still deliver its state afterwards.
void StatusMenuController::stopLevelTimer() { levelTimer_.reset(); }

}  // namespace kelvane
