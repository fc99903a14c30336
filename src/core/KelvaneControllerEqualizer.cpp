#include "core/AudioProcessingIssues.h"
#include "core/DiagnosticsExport.h"
#include "core/KelvaneController.h"
#include "core/KelvaneError.h"
#include "core/OutputKey.h"

#include <vector>

// Equalizer edits, the boost hint, the switch to software processing and the
// diagnostics export.

namespace kelvane {

namespace {

// The preamp the first boost of a band lowers a 0 dB preamp to, to leave the boost some headroom.
constexpr double boostHintPreampDB = -2.0;

}  // namespace

KelvaneState KelvaneController::updateEQProfile(const EQTransform& transform) {
    const KelvaneState current = refresh();
    if (!current.outputDevice) {
        return current;
    }
    auto [newProfile, boostHintVisible] = transform(current.audioProcessing.profile);
    eqProfileStore_->saveProfile(newProfile, outputKey(*current.outputDevice));
    AudioProcessingState processing =
        audioProcessingState(current.outputDevice, current.mode, std::move(newProfile), boostHintVisible);
    state_ = current;
    state_.audioProcessing = std::move(processing);
    applyCurrentEQProfileIfNeeded();
    return state_;
}

KelvaneState KelvaneController::setEQEnabled(bool enabled) {
    return updateEQProfile([enabled](const EQProfile& profile) {
        return std::pair{profile.settingEnabled(enabled), false};
    });
}

KelvaneState KelvaneController::selectEQPreset(EQPresetName preset) {
    return updateEQProfile([preset](const EQProfile& profile) {
        return std::pair{profile.selectingPreset(preset), false};
    });
}

KelvaneState KelvaneController::updateEQBand(std::int64_t bandID, double gainDB) {
    return updateEQProfile([this, bandID, gainDB](const EQProfile& profile) {
        EQProfile changed = profile.settingBand(bandID, gainDB);
        // Judged on the gain as asked, before snapping, and only at a neutral preamp.
        if (gainDB > 0.0 && profile.preampDB == 0.0 && !boostHintAlreadyShown_) {
            boostHintAlreadyShown_ = true;
            boostHintBandID_ = bandID;
            return std::pair{changed.settingPreamp(boostHintPreampDB), true};
        }
        // The drag that showed the hint moves its band again at once: the hint stays for
        // that band, or the lowered preamp would go unseen; any other edit clears it.
        const bool sameDrag = state_.audioProcessing.boostHintVisible && bandID == boostHintBandID_;
        return std::pair{std::move(changed), sameDrag};
    });
}

KelvaneState KelvaneController::updateEQPreamp(double preampDB) {
    return updateEQProfile([preampDB](const EQProfile& profile) {
        return std::pair{profile.settingPreamp(preampDB), false};
    });
}

KelvaneState KelvaneController::resetEQProfile() {
    return updateEQProfile([](const EQProfile& profile) {
        return std::pair{profile.resettingToFlatPreservingEnabled(), false};
    });
}

KelvaneState KelvaneController::dismissEQBoostHint() {
    KelvaneState next = state_;
    next.audioProcessing = audioProcessingState(next.outputDevice, next.mode, next.audioProcessing.profile, false);
    state_ = std::move(next);
    return state_;
}

KelvaneState KelvaneController::switchCurrentOutputToSoftwareProcessing() {
    const KelvaneState first = refresh();
    if (!first.outputDevice || !isExternalDisplayLike(first.outputDevice->transport)) {
        return first;
    }
    const AudioOutputDevice device = *first.outputDevice;
    // The remembered audible level that belongs to the volume carried over.
    const double carriedAudibleLevel = lastAudibleLevel_;
    eqProfileStore_->setSoftwareProcessingPreferred(true, outputKey(device));

    const KelvaneState second = refresh();
    if (second.mode.kind() != ControlMode::Kind::softwareTap) {
        return second;
    }
    try {
        softwareVolume_->setVolume(first.volume, device);
        softwareVolume_->setEQProfile(second.audioProcessing.profile, device);
    } catch (const KelvaneError& error) {
        return appendDiagnostic(softwareProcessingStartFailedIssue(error));
    }
    // The second refresh read the new pipeline's own volume (full scale when it
    // never ran); the pipeline now plays at the earlier volume, so unmuting must
    // return to the earlier level, not to that reading.
    lastAudibleLevel_ = carriedAudibleLevel;
    KelvaneState next = second;
    next.volume = first.volume;
    next.audioProcessing =
        audioProcessingState(second.outputDevice, second.mode, second.audioProcessing.profile, false);
    state_ = std::move(next);
    return state_;
}

std::string KelvaneController::exportedDiagnostics() const {
    std::vector<DiagnosticIssue> issues = state_.diagnostics;
    issues.push_back(audioProcessingDiagnosticIssue(state_.audioProcessing));
    return diagnosticsExport(issues);
}

}  // namespace kelvane
