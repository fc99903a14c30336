/*
 * Holds the panel's state and passes data one way and requests the other. The update functions
 * store what the controller pushes and then emit signals, so a handler that reads back finds the
 * new value. The view operations change only local state, such as the screen, tray and focused
 * band, and hand everything else to a callback. Volume, mute and equalizer changes are therefore
 * not stored here; they show once a later snapshot brings them.
 */
#include "app/GlassDialViewState.h"

#include <algorithm>
#include <utility>

namespace kelvane {
namespace {

// Calling an empty std::function throws std::bad_function_call, so the test is what makes an unset
// callback harmless.
template <class Function, class... Args>
void callIfPresent(const Function& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

}  // namespace

// Wraps both snapshots without emitting anything; at this point no receiver can be connected yet.
GlassDialViewState::GlassDialViewState(GlassDialSnapshot snapshot, SetupGuideSnapshot setupSnapshot, QObject* parent)
    : QObject(parent), snapshot_(std::move(snapshot)), setupSnapshot_(std::move(setupSnapshot)) {}

void GlassDialViewState::update(const GlassDialSnapshot& snapshot) {
    snapshot_ = GlassDialSnapshotValue(snapshot);
    emit snapshotChanged();
    // The levels property reads from the same snapshot, so it has changed as well and needs its
    // own signal.
    emit levelsChanged();
}

void GlassDialViewState::updateLevels(const SoundLevelSnapshot& levels) {
    // The wrapper is read-only, so the levels are changed in a copy that then replaces it. Leaving
    // out snapshotChanged spares the bindings on the full snapshot, yet a later read of it still
    // includes these levels.
    GlassDialSnapshot snapshot = snapshot_.snapshot();
    snapshot.eqLevels = levels;
    snapshot_ = GlassDialSnapshotValue(std::move(snapshot));
    emit levelsChanged();
}

void GlassDialViewState::updateSetupSnapshot(const SetupGuideSnapshot& setupSnapshot) {
    setupSnapshot_ = SetupGuideSnapshotValue(setupSnapshot);
    emit setupSnapshotChanged();
}

void GlassDialViewState::showActionNotice(const std::string& text) {
    actionNotice_ = text;
    emit actionNoticeChanged();
}

void GlassDialViewState::clearActionNotice() {
    // Clearing an empty notice emits nothing, unlike showActionNotice, which signals even when the
    // same text is shown again.
    if (actionNotice_.empty()) return;
    actionNotice_.clear();
    emit actionNoticeChanged();
}

void GlassDialViewState::setKeysThroughPortal(bool value) {
    if (value == keysThroughPortal_) return;
    keysThroughPortal_ = value;
    emit keysThroughPortalChanged();
}

void GlassDialViewState::updateMediaKeyCapture(bool isActive, const std::string& lastEventDescription) {
    mediaKeyCaptureActive_ = isActive;
    // Emitted before the description is stored, so a handler of this signal still reads the
    // previous description.
    emit mediaKeyCaptureActiveChanged();
    lastMediaKeyCaptureDescription_ = lastEventDescription;
    emit lastMediaKeyCaptureDescriptionChanged();
}

void GlassDialViewState::updateStartAtLogin(bool startsAtLogin) {
    startAtLogin_ = startsAtLogin;
    emit startAtLoginChanged();
}

QString GlassDialViewState::startAtLoginTitle() const {
    return QString::fromUtf8(
        messageText(startAtLogin_ ? MessageID::trayStartAtLoginOn : MessageID::trayStartAtLoginOff));
}

void GlassDialViewState::setShowsMoreActions(bool value) {
    showsMoreActions_ = value;
    emit showsMoreActionsChanged();
}

void GlassDialViewState::setScreen(Screen value) {
    screen_ = value;
    emit screenChanged();
}

void GlassDialViewState::setFocusedEQBandID(std::int64_t value) {
    // No function here empties the focus again: once a band has been focused, the id only moves to
    // another band.
    focusedEQBandID_ = value;
    emit focusedEQBandIDChanged();
}

// The controller resizes the panel from `screen` inside onScreenChanged, so
// the order is fixed: tray cleared, screen assigned, then the callback.
void GlassDialViewState::switchTo(Screen value) {
    setShowsMoreActions(false);
    setScreen(value);
    callIfPresent(onScreenChanged);
}

void GlassDialViewState::setVolumePercent(qint64 percent) { callIfPresent(onVolumeChange, std::int64_t{percent}); }

void GlassDialViewState::toggleMoreActions() { setShowsMoreActions(!showsMoreActions_); }

void GlassDialViewState::hideMoreActions() { setShowsMoreActions(false); }

void GlassDialViewState::showDial() {
    setShowsMoreActions(false);
    // Already on the dial, this only closes the tray and skips the callback; switchTo runs it even
    // when the screen stays the same.
    if (screen_ != Screen::dial) {
        setScreen(Screen::dial);
        callIfPresent(onScreenChanged);
    }
}

void GlassDialViewState::showEqualizer() { switchTo(Screen::equalizer); }

void GlassDialViewState::showSetupGuide() { switchTo(Screen::setup); }

void GlassDialViewState::copyDiagnosticsFromMore() {
    // The tray closes before the callback runs, here and in the other tray actions, so the
    // controller finds it already hidden.
    setShowsMoreActions(false);
    callIfPresent(onCopyDiagnostics);
}

void GlassDialViewState::openSettingsFromMore() {
    setShowsMoreActions(false);
    callIfPresent(onOpenSettings);
}

void GlassDialViewState::toggleStartAtLoginFromMore() {
    setShowsMoreActions(false);
    callIfPresent(onToggleStartAtLogin);
}

void GlassDialViewState::openSetupGuideFromMore() {
    setShowsMoreActions(false);
    callIfPresent(onOpenSetupGuide);
}

void GlassDialViewState::quit() {
    setShowsMoreActions(false);
    callIfPresent(onQuit);
}

void GlassDialViewState::finishSetup() { callIfPresent(onFinishSetup); }

void GlassDialViewState::requestVolumeKeys() { callIfPresent(onRequestVolumeKeys); }

void GlassDialViewState::openAudioSettings() { callIfPresent(onOpenAudioSettings); }

void GlassDialViewState::switchToSoftwareProcessing() { callIfPresent(onSwitchToSoftwareProcessing); }

void GlassDialViewState::setEQEnabled(bool enabled) { callIfPresent(onEQToggle, enabled); }

void GlassDialViewState::selectPreset(EQPresetName preset) { callIfPresent(onEQPreset, preset); }

void GlassDialViewState::selectPresetNamed(const QString& rawName) {
    if (const auto preset = parseEQPresetName(rawName.toStdString())) selectPreset(*preset);
}

void GlassDialViewState::setEQBand(qint64 bandID, double gainDB) {
    // Focus moves first and the id is not checked against the profile, so the callback already
    // sees this band as focused.
    setFocusedEQBandID(bandID);
    callIfPresent(onEQBandChange, std::int64_t{bandID}, gainDB);
}

void GlassDialViewState::setEQPreamp(double preampDB) { callIfPresent(onEQPreampChange, preampDB); }

void GlassDialViewState::resetEQ(bool confirm) { callIfPresent(onEQReset, confirm); }

void GlassDialViewState::dismissBoostHint() { callIfPresent(onDismissBoostHint); }

void GlassDialViewState::selectPresetByIndex(qint64 index) {
    const auto& presets = allEQPresetNames();
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    // With six presets, index 5 is the last accepted and 6 does nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= presets.size()) return;
    selectPreset(presets[static_cast<std::size_t>(index)]);
}

// Asks for the band's gain in the current snapshot plus `delta`: a band at 2 dB moved by 0.5 is
// requested at 2.5. The snapshot itself is untouched, so a second call before the controller
// pushes a new one starts from 2 again.
void GlassDialViewState::adjustFocusedEQBand(double delta) {
    const auto& bands = snapshot().eqProfile.bands;
    std::int64_t target = 0;
    if (focusedEQBandID_) {
        target = *focusedEQBandID_;
    } else if (!bands.empty()) {
        target = bands.front().id;
    } else {
        return;
    }
    const auto band = std::find_if(bands.begin(), bands.end(), [target](const EQBand& b) { return b.id == target; });
    // A focused id that the current profile lacks ends here, with no change of focus and no
    // callback.
    if (band == bands.end()) return;
    // Computed before the signal and the callback, since either may lead to update(), which
    // replaces the snapshot that `band` points into.
    const double gain = band->gainDB + delta;
    setFocusedEQBandID(target);
    callIfPresent(onEQBandChange, target, gain);
}

void GlassDialViewState::focusEQBand(qint64 bandID) { setFocusedEQBandID(bandID); }

void GlassDialViewState::toggleMute() { callIfPresent(onToggleMute); }

void GlassDialViewState::toggleEnable() { callIfPresent(onToggleEnable); }

void GlassDialViewState::refreshOutput() { callIfPresent(onRefreshOutput); }

QString GlassDialViewState::screenName() const {
    switch (screen_) {
    case Screen::dial:
        return QStringLiteral("dial");
    case Screen::setup:
        return QStringLiteral("setup");
    case Screen::equalizer:
        return QStringLiteral("equalizer");
    }
    return QStringLiteral("dial");
}

QString GlassDialViewState::lastMediaKeyCaptureDescriptionText() const {
    return QString::fromStdString(lastMediaKeyCaptureDescription_);
}

QVariant GlassDialViewState::focusedEQBandIDValue() const {
    // An invalid QVariant reads as undefined in QML, so band id 0 stays distinct from no focus.
    return focusedEQBandID_ ? QVariant::fromValue(qint64{*focusedEQBandID_}) : QVariant();
}

}  // namespace kelvane
