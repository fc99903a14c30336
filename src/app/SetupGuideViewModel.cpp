/*
 * Feeds the setup guide's view: it takes the current values from the view state, passes them to
 * SetupGuideRules and returns the results as Qt types. It stores no result, so each read is
 * computed anew, and the single signal changed tells the view to read everything again. Without a
 * view state the texts that depend on it are empty, both hints are hidden and the audio button is
 * disabled. The titles and fixed hints come straight from the message table and need no view
 * state.
 */
#include "app/SetupGuideViewModel.h"

#include "app/SetupGuideRules.h"
#include "messages/MessageTable.h"

namespace kelvane {

namespace {

QString text(MessageID id) { return QString::fromUtf8(messageText(id)); }

}  // namespace

SetupGuideViewModel::SetupGuideViewModel(QObject* parent) : QObject(parent) {}

// Moves the model to another view state, or to none when given null.
void SetupGuideViewModel::setViewState(GlassDialViewState* viewState) {
    // Setting the same state again must not connect a second time, or each change would emit
    // changed twice.
    if (state == viewState) {
        return;
    }
    if (state != nullptr) {
        // Drops every connection from the old state to this model; otherwise its changes would
        // still emit changed here.
        disconnect(state, nullptr, this, nullptr);
    }
    state = viewState;
    if (state != nullptr) {
        // The four signals cover the view state's values that the rules below read. A rule that
        // reads a further value needs its signal connected here too.
        connect(state, &GlassDialViewState::snapshotChanged, this, &SetupGuideViewModel::changed);
        connect(state, &GlassDialViewState::setupSnapshotChanged, this, &SetupGuideViewModel::changed);
        connect(state, &GlassDialViewState::lastMediaKeyCaptureDescriptionChanged, this,
                &SetupGuideViewModel::changed);
        connect(state, &GlassDialViewState::keysThroughPortalChanged, this, &SetupGuideViewModel::changed);
    }
    // Emitted for null as well, so the view drops the old state's texts.
    emit changed();
}

QString SetupGuideViewModel::keyboardStatusText() const {
    const GlassDialViewState* viewState = state.data();
    if (viewState == nullptr) {
        return {};
    }
    return QString::fromStdString(SetupGuideRules::keyboardStatusText(
        viewState->snapshot(), viewState->setupSnapshot(), viewState->lastMediaKeyCaptureDescription(),
        viewState->keysThroughPortal()));
}

bool SetupGuideViewModel::showsVolumeKeysHint() const {
    const GlassDialViewState* viewState = state.data();
    // The null check must come first, as the arguments after it read through the pointer.
    return viewState != nullptr && SetupGuideRules::shouldShowVolumeKeysHint(
                                       viewState->snapshot(), viewState->setupSnapshot(),
                                       viewState->lastMediaKeyCaptureDescription(), viewState->keysThroughPortal());
}

bool SetupGuideViewModel::showsShortcutCommandsHint() const {
    const GlassDialViewState* viewState = state.data();
    // waylandSession does not come from the view state, unlike the other inputs.
    return viewState != nullptr &&
           SetupGuideRules::shouldShowShortcutCommandsHint(viewState->snapshot(), viewState->setupSnapshot(),
                                                           waylandSession, viewState->keysThroughPortal());
}

// The message names command-line options, which keepOptionsWhole protects from being split where
// the text wraps.
QString SetupGuideViewModel::shortcutCommandsHint() {
    return QString::fromStdString(
        SetupGuideRules::keepOptionsWhole(messageText(MessageID::guideShortcutCommandsHint)));
}

QString SetupGuideViewModel::audioActionTitle() const {
    const GlassDialViewState* viewState = state.data();
    return viewState == nullptr
               ? QString()
               : QString::fromStdString(SetupGuideRules::setupAudioActionTitle(viewState->setupSnapshot()));
}

bool SetupGuideViewModel::audioActionDisabled() const {
    const GlassDialViewState* viewState = state.data();
    // Without a view state this answers true, unlike the hints, since a press would have nothing
    // to act on.
    return viewState == nullptr ||
           SetupGuideRules::setupAudioActionDisabled(viewState->snapshot(), viewState->setupSnapshot());
}

void SetupGuideViewModel::pressAudioAction() {
    GlassDialViewState* viewState = state.data();
    // Repeats the button's own condition, so a press that arrives after the state has changed does
    // nothing.
    if (viewState == nullptr || audioActionDisabled()) {
        return;
    }
    // Read at the moment of the press.
    if (viewState->snapshot().eqCanSwitchToSoftware) {
        // Once the check above has passed, a missing switch means that the status is not "not
        // needed", which leaves opening the sound settings as the other branch.
        viewState->switchToSoftwareProcessing();
    } else {
        viewState->openAudioSettings();
    }
}

QString SetupGuideViewModel::title() { return text(MessageID::guideTitle); }
QString SetupGuideViewModel::subtitle() { return text(MessageID::guideSubtitle); }
QString SetupGuideViewModel::introduction() { return text(MessageID::productDescription); }
QString SetupGuideViewModel::hardwareRowTitle() { return text(MessageID::guideHardwareRowTitle); }
QString SetupGuideViewModel::softwareRowTitle() { return text(MessageID::guideSoftwareRowTitle); }
QString SetupGuideViewModel::keyboardRowTitle() { return text(MessageID::guideKeyboardRowTitle); }
QString SetupGuideViewModel::audioRowTitle() { return text(MessageID::guideAudioRowTitle); }
// Goes through keepOptionsWhole like the commands hint, unlike the plain titles around it.
QString SetupGuideViewModel::volumeKeysHint() {
    return QString::fromStdString(SetupGuideRules::keepOptionsWhole(messageText(MessageID::guideKeysHint)));
}
QString SetupGuideViewModel::doneTitle() { return text(MessageID::guideDone); }

}  // namespace kelvane
