/*
 * Turns volume commands into at most one new volume and writes it through the port of the current
 * mode. Each batch starts with a refresh, is reduced in memory and is then applied; `state_` takes
 * the new volume only after the write succeeds. A failed DDC write is retried through software
 * volume, and if that fails too the refreshed state stays, with a diagnostic added. The on/off
 * switch shares the same refresh, which looks at `isEnabled_`, so the flag has to change before it
 * runs.
 */
#include "core/CommandDiagnostics.h"
#include "core/KelvaneController.h"
#include "core/KelvaneError.h"

// Volume commands, the DDC-to-software fallback and the on/off switch.

namespace kelvane {

VolumeCommandResult KelvaneController::handle(const VolumeCommand& command) {
    return handle(std::span<const VolumeCommand>(&command, 1));
}

// The mode is checked before the batch size, so an empty batch in an uncontrollable mode is also
// reported as ignored, with a diagnostic.
VolumeCommandResult KelvaneController::handle(std::span<const VolumeCommand> commands) {
    const KelvaneState refreshed = refresh();
    if (const std::optional<UnavailableReason> reason = unavailableReason(refreshed.mode)) {
        return VolumeCommandResult::ignored(*reason, appendDiagnostic(commandNotControllableIssue()));
    }
    if (commands.empty()) {
        return VolumeCommandResult::applied(refreshed);
    }

    // Both the volume and the remembered audible level pass from one command to the next, so an
    // unmute later in the batch works with what the earlier commands left.
    VolumeReducer::Reduction reduction{refreshed.volume, lastAudibleLevel_};
    for (const VolumeCommand& command : commands) {
        reduction = reducer_.reduce(reduction.next, command, reduction.lastAudibleLevel);
    }
    // Kept even if applying fails, so the next unmute returns to what the user asked for.
    lastAudibleLevel_ = reduction.lastAudibleLevel;

    try {
        // The stored volume is the one requested; it is not read back from the port.
        apply(reduction.next, refreshed.mode);
        state_ = refreshed;
        state_.volume = reduction.next;
        return VolumeCommandResult::applied(state_);
    } catch (const KelvaneError& error) {
        // Only DDC has a second route. The fallback returns its state instead of storing it, so if
        // it throws, `state_` is still the refreshed one and the diagnostic below is added to
        // that.
        if (refreshed.mode.kind() == ControlMode::Kind::hardwareDDC) {
            try {
                state_ = applySoftwareFallback(refreshed, reduction.next);
                return VolumeCommandResult::applied(state_);
            } catch (const KelvaneError&) {
                // The DDC error is the one reported: it is why control was lost.
            }
        }
        return VolumeCommandResult::ignored(UnavailableReason::softwareFallbackUnavailable,
                                            appendDiagnostic(commandFailedIssue(error)));
    }
}

// Takes the target from `state_`, not from an argument, so it relies on the refresh just done by
// the caller. Modes without a port end in the final throw.
void KelvaneController::apply(const VolumeSnapshot& volume, const ControlMode& mode) {
    switch (mode.kind()) {
    case ControlMode::Kind::systemVolume:
        if (!state_.outputDevice) {
            throw KelvaneError::noOutputDevice();
        }
        systemVolume_->setVolume(volume, *state_.outputDevice);
        return;
    case ControlMode::Kind::hardwareDDC:
        if (!state_.displayTarget) {
            throw KelvaneError::unsupportedDevice();
        }
        ddcVolume_->setVolume(volume, *state_.displayTarget);
        return;
    case ControlMode::Kind::softwareTap:
        if (!state_.outputDevice) {
            throw KelvaneError::noOutputDevice();
        }
        softwareVolume_->setVolume(volume, *state_.outputDevice);
        return;
    case ControlMode::Kind::unavailable:
    case ControlMode::Kind::disabled:
        break;
    }
    throw KelvaneError::unsupportedDevice();
}

// The volume is set before the new state is built, so a failure leaves nothing half changed.
KelvaneState KelvaneController::applySoftwareFallback(const KelvaneState& from, const VolumeSnapshot& volume) {
    if (!from.outputDevice) {
        throw KelvaneError::noOutputDevice();
    }
    const AudioOutputDevice& device = *from.outputDevice;
    if (!softwareVolume_->isAvailable(device)) {
        throw KelvaneError::unsupportedDevice();
    }
    softwareVolume_->setVolume(volume, device);

    // Not remembered as a preference: the next refresh selects the mode afresh.
    KelvaneState next = from;
    next.mode = ControlMode::softwareTap(device.id);
    next.volume = volume;
    next.diagnostics.push_back(ddcFallbackIssue());
    // Recomputed for the new mode: the diagnostic goes from `ddcHardwareMode` to
    // `softwareAvailable`, which withdraws the switch offer and lets the meters be read.
    next.audioProcessing = audioProcessingState(from.outputDevice, next.mode, from.audioProcessing.profile,
                                                from.audioProcessing.boostHintVisible);
    return next;
}

// Repeating the current setting only refreshes; no pipeline is stopped or restarted.
KelvaneState KelvaneController::setEnabled(bool enabled) {
    if (enabled == isEnabled_) {
        return refresh();
    }
    isEnabled_ = enabled;
    if (enabled) {
        return resumeSoftwareFallbackIfNeeded(refresh());
    }
    softwareVolume_->stopAll();
    return refresh();
}

KelvaneState KelvaneController::toggleEnabled() { return setEnabled(!isEnabled_); }

void KelvaneController::shutdown() { softwareVolume_->stopAll(); }

// Expects `from` to be the state just stored by refresh(), because a failure adds its diagnostic
// to `state_` and returns that instead.
KelvaneState KelvaneController::resumeSoftwareFallbackIfNeeded(const KelvaneState& from) {
    if (from.mode.kind() != ControlMode::Kind::softwareTap || !from.outputDevice) {
        return from;
    }
    try {
        // Disabling stopped the pipeline; setting the volume starts it again.
        softwareVolume_->setVolume(from.volume, *from.outputDevice);
        return from;
    } catch (const KelvaneError& error) {
        return appendDiagnostic(softwareRestoreFailedIssue(error));
    }
}

// An unavailable mode carries its own reason; the disabled mode has none, so it is given one here.
// An empty result lets `handle` go on to apply.
std::optional<UnavailableReason> KelvaneController::unavailableReason(const ControlMode& mode) {
    if (const auto* unavailable = mode.getIf<ControlMode::Unavailable>()) {
        return unavailable->reason;
    }
    if (mode.kind() == ControlMode::Kind::disabled) {
        return UnavailableReason::kelvaneDisabled;
    }
    return std::nullopt;
}

}  // namespace kelvane
