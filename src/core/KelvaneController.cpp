/*
 * Builds the controller's state from what its ports report and keeps it in `state_`. A refresh
 * asks for the default device first, then for what depends on it: display, mode, volume, profile
 * and meters. The selected mode decides which port the volume is read from and whether meters and
 * equalizer are live. The previous state is an input too: its volume stands in when a read fails,
 * and its boost hint carries over while the controller is enabled. `state_` must therefore be
 * filled before the first refresh and stored before the equalizer profile is pushed.
 */
#include "core/KelvaneController.h"

#include "core/KelvaneError.h"
#include "core/OutputKey.h"

#include <algorithm>
#include <stdexcept>

// Construction, refresh and the helpers the other operations share.

namespace kelvane {

namespace {

// Runs in the member initialisers, so a null port raises std::invalid_argument before the
// constructor body refreshes. The other methods can therefore dereference the ports without
// checking them.
template <class Port>
std::shared_ptr<Port> required(std::shared_ptr<Port> port, const char* name) {
    if (!port) {
        throw std::invalid_argument(std::string("KelvaneController needs a ") + name + " port");
    }
    return port;
}

// False without a device, so a true result also proves that `device` may be dereferenced; callers
// rely on that.
bool isExternalDisplay(const std::optional<AudioOutputDevice>& device) {
    return device && isExternalDisplayLike(device->transport);
}

}  // namespace

// `lastAudibleLevel_` starts no lower than one reducer step: an initial level of 0.0 with a step
// of, say, 0.05 gives 0.05, so an unmute does not return to silence. The first refresh replaces it
// if it reads an unmuted volume above zero.
KelvaneController::KelvaneController(std::shared_ptr<AudioDeviceProviding> audioDevices,
                                     std::shared_ptr<DisplayTargetProviding> displays,
                                     std::shared_ptr<PermissionProviding> permissions,
                                     std::shared_ptr<SystemVolumeControlling> systemVolume,
                                     std::shared_ptr<DDCVolumeControlling> ddcVolume,
                                     std::shared_ptr<SoftwareVolumeControlling> softwareVolume,
                                     std::shared_ptr<EQProfileStoring> eqProfileStore, ModeSelector modeSelector,
                                     VolumeReducer reducer, VolumeSnapshot initialVolume)
    : audioDevices_(required(std::move(audioDevices), "audio device")),
      displays_(required(std::move(displays), "display")),
      permissions_(required(std::move(permissions), "permission")),
      systemVolume_(required(std::move(systemVolume), "system volume")),
      ddcVolume_(required(std::move(ddcVolume), "DDC volume")),
      softwareVolume_(required(std::move(softwareVolume), "software volume")),
      eqProfileStore_(required(std::move(eqProfileStore), "EQ profile store")),
      modeSelector_(modeSelector),
      reducer_(reducer),
      lastAudibleLevel_(std::max(initialVolume.level, reducer.stepSize())) {
    // Set before refresh() because that reads the old state: `volume` is kept when the port cannot
    // be read, and the processing state supplies the boost hint.
    state_.outputDevice = std::nullopt;
    state_.displayTarget = std::nullopt;
    state_.permissions = PermissionState::allGranted();
    state_.mode = ControlMode::unavailable(UnavailableReason::noOutputDevice);
    state_.volume = initialVolume;
    state_.isEnabled = true;
    state_.diagnostics.clear();
    state_.audioProcessing = AudioProcessingState::unavailable();
    static_cast<void>(refresh());
}

KelvaneState KelvaneController::refresh() {
    // The rest of the refresh works from this one reading, so the parts of a state do not describe
    // different outputs. The display is looked up only for a device and stays empty without one.
    const std::optional<AudioOutputDevice> device = audioDevices_->defaultOutputDevice();
    std::optional<DisplayControlTarget> display;
    if (device) {
        display = displays_->displayTarget(*device);
    }
    const PermissionState permissions = permissions_->currentPermissionState();

    // The mode selector is skipped here. The volume keeps its last value for when control resumes,
    // while meters, diagnostics and the boost hint are cleared.
    if (!isEnabled_) {
        // Without a device the last shown profile stays (the enabled path shows the default instead).
        EQProfile currentProfile = device ? profile(*device) : state_.audioProcessing.profile;
        // The disabled mode gives `outputUnsupported` with or without a device. That does not rule
        // out the switch offer: an external display with software volume available still gets it.
        const AudioProcessingDiagnostic diagnostic = audioProcessingDiagnostic(device, ControlMode::disabled());
        const bool switchOffer = canSwitchToSoftwareProcessing(device, diagnostic);
        // The new state is complete before the assignment starts, so reading `state_.volume`
        // inside the braces still gives the old volume.
        state_ = KelvaneState{device,
                              display,
                              permissions,
                              ControlMode::disabled(),
                              state_.volume,
                              false,
                              {},
                              AudioProcessingState{std::move(currentProfile), SoundLevelSnapshot::zero(), diagnostic,
                                                   switchOffer, false}};
        return state_;
    }

    const bool softwareFallbackAvailable = device && softwareVolume_->isAvailable(*device);
    // The order of the test matters: the preference is looked up only for an external display,
    // which also guards the dereference of `device`.
    const bool prefersSoftwareProcessing =
        isExternalDisplay(device) && eqProfileStore_->softwareProcessingPreferred(outputKey(*device));
    ModeSelection selection =
        modeSelector_.selectMode(device, display, permissions, softwareFallbackAvailable, prefersSoftwareProcessing);
    // Read through the port of the newly selected mode, not the previous one. This and the
    // processing state below need `selection.mode`, so both come before it is moved into the new
    // state.
    const VolumeSnapshot volume = readVolume(selection.mode, device, display).value_or(state_.volume);
    EQProfile currentProfile = device ? profile(*device) : EQProfile::defaultProfile();
    AudioProcessingState processing = audioProcessingState(device, selection.mode, std::move(currentProfile),
                                                           state_.audioProcessing.boostHintVisible);
    // Muted or zero readings leave the remembered level alone: after an unmuted 0.4, a muted
    // reading or one of 0.0 still keeps 0.4 for the unmute.
    if (!volume.isMuted && volume.level > 0.0) {
        lastAudibleLevel_ = volume.level;
    }
    state_ = KelvaneState{device,
                          display,
                          permissions,
                          std::move(selection.mode),
                          volume,
                          true,
                          std::move(selection.diagnostics),
                          std::move(processing)};
    // Must follow the assignment, since it takes mode, device and profile from `state_`.
    applyCurrentEQProfileIfNeeded();
    return state_;
}

// Works with the stored mode, device and diagnostic, so a changed default output goes unnoticed
// until the next refresh. Outside software mode it stores zero meters without calling the port.
KelvaneState KelvaneController::refreshLevels() {
    state_.audioProcessing.levels = readLevels(state_.mode, state_.outputDevice, state_.audioProcessing.diagnostic);
    return state_;
}

// An output with nothing stored gets the default profile, which is not saved here; only an
// equalizer edit writes to the store.
EQProfile KelvaneController::profile(const AudioOutputDevice& device) {
    // Used as stored: the next equalizer operation normalises it.
    return eqProfileStore_->profile(outputKey(device)).value_or(EQProfile::defaultProfile());
}

// Empty when the mode has no volume port, when the device or display it needs is absent, or when
// the port raises KelvaneError. Other exception types pass through to the caller.
std::optional<VolumeSnapshot> KelvaneController::readVolume(const ControlMode& mode,
                                                            const std::optional<AudioOutputDevice>& device,
                                                            const std::optional<DisplayControlTarget>& display) {
    // A failed read is never shown: the caller keeps the volume it had.
    try {
        switch (mode.kind()) {
        case ControlMode::Kind::systemVolume:
            if (device) {
                return systemVolume_->readVolume(*device);
            }
            break;
        case ControlMode::Kind::hardwareDDC:
            if (display) {
                return ddcVolume_->readVolume(*display);
            }
            break;
        case ControlMode::Kind::softwareTap:
            if (device) {
                return softwareVolume_->readVolume(*device);
            }
            break;
        case ControlMode::Kind::unavailable:
        case ControlMode::Kind::disabled:
            break;
        }
    } catch (const KelvaneError&) {
    }
    return std::nullopt;
}

// Derived from the mode alone once there is a device; without one the mode is ignored.
AudioProcessingDiagnostic KelvaneController::audioProcessingDiagnostic(const std::optional<AudioOutputDevice>& device,
                                                                       const ControlMode& mode) {
    if (!device) {
        return AudioProcessingDiagnostic::outputUnsupported;
    }
    switch (mode.kind()) {
    case ControlMode::Kind::systemVolume:
        return AudioProcessingDiagnostic::systemVolumeMode;
    case ControlMode::Kind::hardwareDDC:
        return AudioProcessingDiagnostic::ddcHardwareMode;
    case ControlMode::Kind::softwareTap:
        return AudioProcessingDiagnostic::softwareAvailable;
    case ControlMode::Kind::unavailable:
    case ControlMode::Kind::disabled:
        return AudioProcessingDiagnostic::outputUnsupported;
    }
    return AudioProcessingDiagnostic::outputUnsupported;
}

// No offer is made when software processing is already in use. The external display test also
// guarantees the device dereferenced in the last line.
bool KelvaneController::canSwitchToSoftwareProcessing(const std::optional<AudioOutputDevice>& device,
                                                      AudioProcessingDiagnostic diagnostic) {
    if (diagnostic == AudioProcessingDiagnostic::softwareAvailable ||
        diagnostic == AudioProcessingDiagnostic::unknown || !isExternalDisplay(device)) {
        return false;
    }
    return softwareVolume_->isAvailable(*device);
}

// Asks the port only when diagnostic, mode and device all agree on software processing; otherwise
// the meters are zero.
SoundLevelSnapshot KelvaneController::readLevels(const ControlMode& mode,
                                                 const std::optional<AudioOutputDevice>& device,
                                                 AudioProcessingDiagnostic diagnostic) {
    if (diagnostic != AudioProcessingDiagnostic::softwareAvailable || mode.kind() != ControlMode::Kind::softwareTap ||
        !device) {
        return SoundLevelSnapshot::zero();
    }
    try {
        return softwareVolume_->readLevels(*device);
    } catch (const KelvaneError&) {
        // Meters are informational; zero meters are the honest fallback.
        return SoundLevelSnapshot::zero();
    }
}

// Takes the mode as an argument instead of reading `state_`, so the software fallback can describe
// its new mode before that state is stored. The diagnostic comes first because both the offer and
// the meters depend on it.
AudioProcessingState KelvaneController::audioProcessingState(const std::optional<AudioOutputDevice>& device,
                                                             const ControlMode& mode, EQProfile profile,
                                                             bool boostHintVisible) {
    const AudioProcessingDiagnostic diagnostic = audioProcessingDiagnostic(device, mode);
    const bool switchOffer = canSwitchToSoftwareProcessing(device, diagnostic);
    const SoundLevelSnapshot levels = readLevels(mode, device, diagnostic);
    return AudioProcessingState{std::move(profile), levels, diagnostic, switchOffer, boostHintVisible};
}

// Callers store the new state first, because the profile and device are taken from `state_`. In
// other modes the profile is only kept, not sent.
void KelvaneController::applyCurrentEQProfileIfNeeded() {
    if (state_.mode.kind() != ControlMode::Kind::softwareTap || !state_.outputDevice) {
        return;
    }
    try {
        softwareVolume_->setEQProfile(state_.audioProcessing.profile, *state_.outputDevice);
    } catch (const KelvaneError&) {
        // The profile is stored; the next refresh in software mode sends it again.
    }
}

// Adds to the stored state, so later readers see the issue too. It lasts until the next refresh,
// which replaces the whole list.
KelvaneState KelvaneController::appendDiagnostic(DiagnosticIssue issue) {
    state_.diagnostics.push_back(std::move(issue));
    return state_;
}

}  // namespace kelvane
