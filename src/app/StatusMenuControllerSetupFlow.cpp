// The status controller's setup and auxiliary actions, the capture reports
// from the key tap, and the panel's keyboard.
#include "app/StatusMenuController.h"
#include "app/SoundServerAbsence.h"

#include "app/BoundedAttempts.h"
#include "app/DiagnosticsReport.h"
#include "app/SystemFactsGatherer.h"
#include "app/KelvanePanel.h"
#include "app/MediaKeyCaptureDescription.h"
#include "app/PanelKeyEventFromQt.h"
#include "app/PanelKeyRules.h"
#include "core/EQProfile.h"
#include "core/GlassDialSettingsDestination.h"
#include "core/Overloaded.h"
#include "messages/MessageTable.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtFormatting.h"
#include "platform/qt/QtMainThreadTaskQueue.h"
#include "platform/qt/QtSettingsPageOpener.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <chrono>
#include <utility>

namespace kelvane {

namespace {

using namespace std::chrono_literals;

constexpr BoundedAttempts firstRunPresentation{12, 0ms, 100ms};
constexpr BoundedAttempts keyGrabRetries{30, 1000ms, 1000ms};

// Counted on the wall clock, whose epoch is the same in each run, so the stored stamp can still be
// compared with the current time after a restart. A steady clock would not give that.
double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Translates the view state's screen into the enum the key rules use. The dial case leaves the
// switch for the final return, so a value outside the enumerators also comes out as the dial, and
// the lack of a default lets the compiler warn when a screen is added.
PanelScreen panelScreen(GlassDialViewState::Screen screen) {
    switch (screen) {
    case GlassDialViewState::Screen::setup:
        return PanelScreen::setup;
    case GlassDialViewState::Screen::equalizer:
        return PanelScreen::equalizer;
    case GlassDialViewState::Screen::dial:
        break;
    }
    return PanelScreen::dial;
}

}  // namespace

// Keeps what the caller supplied and fills only the empty entries with the Qt or system ones. The
// other methods use these services without a null check, so this has to run before them.
void StatusMenuController::useServices(Services services) {
    services_ = std::move(services);
    if (!services_.clipboard) services_.clipboard = std::make_shared<platform::QtClipboard>();
    if (!services_.alert) services_.alert = std::make_shared<platform::QtAlertPresenter>();
    if (!services_.formatting) services_.formatting = std::make_shared<platform::QtFormatting>();
    if (!services_.settingsPages) services_.settingsPages = std::make_shared<platform::QtSettingsPageOpener>();
    if (!services_.mainThread) services_.mainThread = std::make_shared<platform::QtMainThreadTaskQueue>();
    if (!services_.systemFacts) services_.systemFacts = gatherSystemFacts;
    // The path of the running program comes from Qt, which needs the application object to exist
    // by then. A caller that passes its own startAtLogin avoids that need.
    if (!services_.startAtLogin) {
        services_.startAtLogin = std::make_shared<StartAtLogin>(
            StartAtLogin::currentPlaces(), QCoreApplication::applicationFilePath().toStdString());
    }
}

// The flag is kept as well as shown, because recordMediaKeyCapture and copyDiagnostics read it
// later. The setup presentation is worked out again from the last known state, without asking for
// a new one.
void StatusMenuController::updateMediaKeyCapture(bool isActive) {
    mediaKeyCaptureActive = isActive;
    viewState_->updateMediaKeyCapture(isActive, lastMediaKeyCaptureDescription);
    updateSetupPresentation(lastState_);
}

// The description with its local time is for the view and the diagnostics. The settings get the
// plain key label and a numeric time instead, which do not depend on how the time was formatted.
// The capture flag is passed on as it stands: a captured key does not change it.
void StatusMenuController::recordMediaKeyCapture(MediaKeyRouter::Key key) {
    lastMediaKeyCaptureDescription =
        mediaKeyCaptureDescription(key, services_.formatting->localTimeText(mediaKeyCaptureTimePattern));
    settings_.setString(lastMediaKeySettingsKey, std::string(captureLabel(key)));
    settings_.setDouble(lastMediaKeyTimestampSettingsKey, secondsSince1970());
    viewState_->updateMediaKeyCapture(mediaKeyCaptureActive, lastMediaKeyCaptureDescription);
}

// The pending flag must be set before the attempts are scheduled, since an attempt that finds it
// cleared reports that it is done and shows nothing.
void StatusMenuController::presentFirstRunSetupIfNeeded() {
    if (setupPreferences_.isCompleted()) {
        return;
    }
    firstRunSetupPending = true;
    scheduleBoundedAttempts(*services_.mainThread, owner_.weak(), firstRunPresentation,
                            [this] { return !firstRunSetupPending || showPendingFirstRunSetupIfPossible(); });
}

// Returns true when nothing is left to try: the guide was opened, or setup was completed in the
// meantime. False means only that the status button or the panel does not exist yet, so another
// attempt is worthwhile.
bool StatusMenuController::showPendingFirstRunSetupIfPossible() {
    if (!firstRunSetupPending) {
        return true;
    }
    if (setupPreferences_.isCompleted()) {
        firstRunSetupPending = false;
        return true;
    }
    if (!statusItem_->hasButton() || !panel_) {
        return false;
    }
    // Cleared before the panel opens, so an attempt that runs later finds nothing pending and
    // cannot open the guide a second time.
    firstRunSetupPending = false;
    refresh();
    openPanelOnSetupGuide();
    return true;
}

// Both callers check first that the button and the panel exist. The screen is chosen before the
// panel is shown, so the panel does not appear on another screen first.
void StatusMenuController::openPanelOnSetupGuide() {
    viewState_->showSetupGuide();
    showPanel();
    // After one yield, so the click or event that opened it cannot close it again.
    services_.mainThread->post(owner_.weak(), [this] {
        // Tested again because the panel may have been closed between the post and this call; a
        // monitor must not be installed for a hidden panel.
        if (panel_ && isPanelShown()) panel_->installOutsideClickMonitor();
    });
    updateLevelTimer();
}

// A panel that is already open only changes its screen, without being shown again or given a
// second outside click monitor. With no button or no panel, only the view state's screen changes.
void StatusMenuController::openSetupGuide() {
    if (isPanelShown()) {
        viewState_->showSetupGuide();
        return;
    }
    if (!statusItem_->hasButton() || !panel_) {
        viewState_->showSetupGuide();
        return;
    }
    openPanelOnSetupGuide();
}

// Marking completion also ends a first run presentation that is still waiting, because each
// attempt checks isCompleted before it opens anything.
void StatusMenuController::finishSetupGuide() {
    setupPreferences_.markCompleted();
    viewState_->showDial();
    updateLevelTimer();
}

// Nothing here can grant the keys: the desktop's shortcut settings free them,
// and the retries notice when they are.
void StatusMenuController::requestVolumeKeys() {
    // The hook is optional. Without it the settings page still opens and the refreshes still run.
    if (onVolumeKeysRequested) {
        onVolumeKeysRequested();
    }
    openKeyboardShortcutSettings();
    scheduleRefresh();
    scheduleKeyGrabRefreshRetries();
}

// Each try asks for the keys again, requests a refresh and then judges by the state already at
// hand. Keys freed by try 4 are therefore typically noticed at try 5, which ends the series.
void StatusMenuController::scheduleKeyGrabRefreshRetries() {
    scheduleBoundedAttempts(*services_.mainThread, owner_.weak(), keyGrabRetries, [this] {
        if (onVolumeKeysRequested) {
            onVolumeKeysRequested();
        }
        refresh();
        // The refresh's state arrives from the control thread later: this try
        // reads the state the last one brought.
        return isGranted(lastState_.permissions.volumeKeys);
    });
}

// The key report is built here and captured by value, so it describes the moment of the request
// even if a key is captured while the export runs. The posted work holds a copy of the gatherer
// and not this object, so it touches none of its members.
void StatusMenuController::copyDiagnostics() {
    const KeyCaptureReport keys{isGranted(lastState_.permissions.volumeKeys), mediaKeyCaptureActive,
                                lastMediaKeyCaptureDescription};
    // The report reflects the last refresh; the export itself runs where the controller lives, and so does
    // the gathering of the System facts, which may wait a moment for the sound server.
    using Parts = std::pair<std::string, SystemFacts>;
    control_.post<Parts>(
        [gather = services_.systemFacts](KelvaneController& controller) {
            return Parts{controller.exportedDiagnostics(), gather()};
        },
        this,
        [this, keys](const Parts& parts) {
            // Reachability is asked when the parts arrive, not when the copy was requested. The
            // System block goes on last, after the sound server's wording is settled.
            const std::string report =
                reportForSoundServer(diagnosticsReport(parts.first, keys), isSoundServerReachable());
            services_.clipboard->setPlainText(reportWithSystem(report, parts.second));
            noticeAction(MessageID::noticeLogsCopied);
        });
}

// Suppose one notice appears at 0 s and another at 2 s. The first timer fires at 2.5 s with
// generation 1, finds 2 and leaves the newer text alone; the second timer clears it at 4.5 s.
void StatusMenuController::noticeAction(MessageID text) {
    viewState_->showActionNotice(messageText(text));
    // Long enough to read; a newer notice keeps its own time.
    const std::uint64_t generation = ++noticeGeneration_;
    services_.mainThread->postAfter(std::chrono::milliseconds(2500), owner_.weak(), [this, generation] {
        if (generation == noticeGeneration_) viewState_->clearActionNotice();
    });
}

// The question is asked only if the caller wants it and the last known profile differs from the
// default, since otherwise there is nothing to lose. The reset itself is sent in both cases.
void StatusMenuController::resetEQ(bool confirm) {
    if (confirm && lastState_.audioProcessing.profile != EQProfile::defaultProfile()) {
        const platform::AlertRequest question{
            messageText(MessageID::eqResetQuestion),
            messageText(MessageID::eqResetExplanation),
            {messageText(MessageID::eqResetConfirm), messageText(MessageID::eqResetCancel)}};
        // Raised for exactly as long as the question is open, and lowered before the answer is
        // examined, so that a cancelled reset does not leave it set.
        if (panel_) panel_->setOwnAlertShown(true);
        const std::int64_t answer = services_.alert->runModal(question);
        if (panel_) panel_->setOwnAlertShown(false);
        // The confirm button is first in the list above, so any other answer counts as a cancel.
        if (answer != platform::kAlertFirstButtonReturn) return;
    }
    apply([](KelvaneController& controller) { return controller.resetEQProfile(); });
}

void StatusMenuController::openRelevantSettings() {
    // Success needs no message, as the page itself appears; only a failure to open it is reported
    // in the panel.
    if (!services_.settingsPages->openSettingsPage(GlassDialSettingsDestination::soundSettingsURLString)) {
        noticeAction(MessageID::noticeNoSoundSettings);
    }
}

void StatusMenuController::openAudioSettings() {
    if (!services_.settingsPages->openSettingsPage(GlassDialSettingsDestination::soundSettingsURLString)) {
        noticeAction(MessageID::noticeNoSoundSettings);
    }
}

void StatusMenuController::openKeyboardShortcutSettings() {
    if (!services_.settingsPages->openSettingsPage(GlassDialSettingsDestination::keyboardShortcutsURLString)) {
        noticeAction(MessageID::noticeNoShortcutSettings);
    }
}

void StatusMenuController::quitApplication() {
    closePanel();
    if (onQuitRequested) onQuitRequested();
}

// A keyHandler replaces the panel's rules entirely, and its result is returned unchanged.
// Otherwise the rules decide from a snapshot of the panel's state, the visitor carries the
// decision out, and the result tells the caller whether the key was used.
bool StatusMenuController::handleKeyDown(const QKeyEvent& event) {
    if (keyHandler) return keyHandler(event);
    const PanelKeyContext context{isPanelShown(), panelScreen(viewState_->screen()),
                                  viewState_->snapshot().levelPercent};
    const PanelKeyDecision decision = decidePanelKey(context, panelKeyEvent(event));
    // There is no catch-all handler, so a new kind of action does not compile until it is handled
    // here.
    std::visit(Overloaded{
                   [](const PanelKeyAction::NotConsumed&) {},
                   [this](const PanelKeyAction::Quit&) { quitApplication(); },
                   [this](const PanelKeyAction::ShowDial&) { viewState_->showDial(); },
                   [this](const PanelKeyAction::ClosePanel&) { closePanel(); },
                   [this](const PanelKeyAction::SetVolume& action) { setVolume(action.percent); },
                   [this](const PanelKeyAction::ToggleMute&) { toggleMute(); },
                   [this](const PanelKeyAction::AdjustFocusedEQBand& action) {
                       viewState_->adjustFocusedEQBand(action.delta);
                   },
                   [this](const PanelKeyAction::SelectPresetByIndex& action) {
                       viewState_->selectPresetByIndex(action.index);
                   },
                   [this](const PanelKeyAction::ResetEQ&) { resetEQ(true); },
               },
               decision);
    return isConsumed(decision);
}

}  // namespace kelvane
