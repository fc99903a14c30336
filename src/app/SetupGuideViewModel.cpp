#include "app/SetupGuideViewModel.h"

#include "app/SetupGuideRules.h"
#include "messages/MessageTable.h"

namespace kelvane {

namespace {

QString text(MessageID id) { return QString::fromUtf8(messageText(id)); }

} // namespace

SetupGuideViewModel::SetupGuideViewModel(QObject* parent) : QObject(parent) {}

void SetupGuideViewModel::setViewState(GlassDialViewState* viewState) {
    if (state == viewState) {
        return;
    }
    if (state != nullptr) {
        disconnect(state, nullptr, this, nullptr);
    }
    state = viewState;
    if (state != nullptr) {
        connect(state, &GlassDialViewState::snapshotChanged, this, &SetupGuideViewModel::changed);
        connect(state, &GlassDialViewState::setupSnapshotChanged, this, &SetupGuideViewModel::changed);
        connect(state, &GlassDialViewState::lastMediaKeyCaptureDescriptionChanged, this,
                &SetupGuideViewModel::changed);
    }
    emit changed();
}

QString SetupGuideViewModel::keyboardStatusText() const {
    if (state == nullptr) {
        return {};
    }
    return QString::fromStdString(SetupGuideRules::keyboardStatusText(state->snapshot(), state->setupSnapshot(),
                                                                      state->lastMediaKeyCaptureDescription()));
}

bool SetupGuideViewModel::showsAccessibilityHint() const {
    return state != nullptr && SetupGuideRules::shouldShowAccessibilityHint(state->snapshot(), state->setupSnapshot(),
                                                                            state->lastMediaKeyCaptureDescription());
}

QString SetupGuideViewModel::audioActionTitle() const {
    return state == nullptr ? QString() : QString::fromStdString(SetupGuideRules::setupAudioActionTitle(state->setupSnapshot()));
}

bool SetupGuideViewModel::audioActionDisabled() const {
    return state == nullptr || SetupGuideRules::setupAudioActionDisabled(state->snapshot(), state->setupSnapshot());
}

void SetupGuideViewModel::pressAudioAction() {
    if (state == nullptr || audioActionDisabled()) {
        return;
    }
    if (state->snapshot().eqCanSwitchToSoftware) {
        state->switchToSoftwareProcessing();
    } else {
        state->openAudioSettings();
    }
}

QString SetupGuideViewModel::title() { return text(MessageID::guideTitle); }
QString SetupGuideViewModel::subtitle() { return text(MessageID::guideSubtitle); }
QString SetupGuideViewModel::introduction() { return text(MessageID::productDescription); }
QString SetupGuideViewModel::hardwareRowTitle() { return text(MessageID::guideHardwareRowTitle); }
QString SetupGuideViewModel::softwareRowTitle() { return text(MessageID::guideSoftwareRowTitle); }
QString SetupGuideViewModel::keyboardRowTitle() { return text(MessageID::guideKeyboardRowTitle); }
QString SetupGuideViewModel::audioRowTitle() { return text(MessageID::guideAudioRowTitle); }
QString SetupGuideViewModel::accessibilityHint() { return text(MessageID::guideKeysHint); }
QString SetupGuideViewModel::doneTitle() { return text(MessageID::guideDone); }

} // namespace kelvane
