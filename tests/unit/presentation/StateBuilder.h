/*
 * Builds KelvaneState values for tests by chaining calls on a ready-made default state. Each
 * setter changes its own part and returns the builder, so a later call overrides an earlier one on
 * the same field, except that issues accumulate. Parts are not kept consistent with each other: a
 * test that removes the output must also choose a fitting mode. The finished state is handed out
 * as a copy.
 */
#pragma once

#include "core/KelvaneState.h"

#include <string>
#include <utility>

namespace kelvane {

// A small enabled state to start from: built-in speakers at half volume under
// system volume, every permission granted, no display, no issue.
class StateBuilder {
public:
    StateBuilder() {
        state_.outputDevice = AudioOutputDevice{"42", "Speakers", AudioTransport::builtIn, true, "builtin-uid"};
        state_.permissions = PermissionState::allGranted();
        state_.mode = ControlMode::systemVolume("42");
        state_.volume = VolumeSnapshot(0.5, false);
        state_.isEnabled = true;
        state_.audioProcessing.diagnostic = AudioProcessingDiagnostic::systemVolumeMode;
    }

    // Sets the flag and the mode together so they agree; volume, mute and diagnostics stay as they
    // were.
    StateBuilder& disabled() {
        state_.isEnabled = false;
        state_.mode = ControlMode::disabled();
        return *this;
    }
    // Replaces the whole snapshot, so leaving out muted also clears an earlier mute.
    StateBuilder& volume(double level, bool muted = false) {
        state_.volume = VolumeSnapshot(level, muted);
        return *this;
    }
    StateBuilder& noOutput() {
        state_.outputDevice.reset();
        return *this;
    }
    // Keeps the ID "42" of the default speakers, so the default system volume mode still names
    // this device.
    StateBuilder& output(std::string name, AudioTransport transport) {
        state_.outputDevice = AudioOutputDevice{"42", std::move(name), transport, false, std::nullopt};
        return *this;
    }
    // The fixed ID "7" is the one tests pass to hardwareDDC.
    StateBuilder& display(std::string name, bool supportsDDC, bool supportsVolumeCommand) {
        state_.displayTarget = DisplayControlTarget{"7", std::move(name), supportsDDC, supportsVolumeCommand};
        return *this;
    }
    StateBuilder& mode(ControlMode mode) {
        state_.mode = std::move(mode);
        return *this;
    }
    StateBuilder& volumeKeys(PermissionStatus status) {
        state_.permissions.volumeKeys = status;
        return *this;
    }
    // Appends, so the order of calls is the order in which the rules see the issues.
    StateBuilder& issue(DiagnosticCode code, DiagnosticSeverity severity, std::string message) {
        state_.diagnostics.push_back({code, severity, std::move(message), std::nullopt});
        return *this;
    }
    StateBuilder& processing(AudioProcessingDiagnostic diagnostic) {
        state_.audioProcessing.diagnostic = diagnostic;
        return *this;
    }
    // Replaces the whole profile, not just the two given values.
    StateBuilder& eq(bool enabled, EQPresetName preset) {
        state_.audioProcessing.profile = EQProfile(enabled, preset, std::nullopt, 0.0);
        return *this;
    }
    StateBuilder& canSwitchToSoftware(bool value = true) {
        state_.audioProcessing.canSwitchToSoftware = value;
        return *this;
    }

    [[nodiscard]] KelvaneState build() const { return state_; }
    // So a builder can stand wherever a state is expected.
    operator KelvaneState() const { return state_; }

private:
    KelvaneState state_;
};

}  // namespace kelvane
