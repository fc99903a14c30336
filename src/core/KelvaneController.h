#pragma once

#include "core/AudioDeviceProviding.h"
#include "core/AudioProcessingDiagnostic.h"
#include "core/AudioProcessingState.h"
#include "core/ControlMode.h"
#include "core/DDCVolumeControlling.h"
#include "core/DiagnosticIssue.h"
#include "core/DisplayTargetProviding.h"
#include "core/EQPresetName.h"
#include "core/EQProfile.h"
#include "core/EQProfileStoring.h"
#include "core/KelvaneState.h"
#include "core/ModeSelector.h"
#include "core/PermissionProviding.h"
#include "core/SoftwareVolumeControlling.h"
#include "core/SystemVolumeControlling.h"
#include "core/VolumeCommand.h"
#include "core/VolumeCommandResult.h"
#include "core/VolumeReducer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace kelvane {

// The one owner of the system's state. It holds the seven ports for its whole
// life and rebuilds the state from them on every refresh; every operation
// returns the new state and never fails: port failures become silence or
// diagnostics. Not thread-safe: the host serialises calls (the application
// calls it from the main thread only).
class KelvaneController {
public:
    // Every port must be non-null. Refreshes once, so `state()` is real at once;
    // `initialVolume` survives only when that first volume read fails.
    KelvaneController(std::shared_ptr<AudioDeviceProviding> audioDevices,
                      std::shared_ptr<DisplayTargetProviding> displays,
                      std::shared_ptr<PermissionProviding> permissions,
                      std::shared_ptr<SystemVolumeControlling> systemVolume,
                      std::shared_ptr<DDCVolumeControlling> ddcVolume,
                      std::shared_ptr<SoftwareVolumeControlling> softwareVolume,
                      std::shared_ptr<EQProfileStoring> eqProfileStore, ModeSelector modeSelector,
                      VolumeReducer reducer, VolumeSnapshot initialVolume);

    KelvaneController(const KelvaneController&) = delete;
    KelvaneController& operator=(const KelvaneController&) = delete;
    ~KelvaneController() = default;

    // The last state produced.
    [[nodiscard]] KelvaneState state() const { return state_; }
    // The user's on/off switch; initially on.
    [[nodiscard]] bool isEnabled() const noexcept { return isEnabled_; }

    // Rebuilds the whole state from the ports. While disabled only the device,
    // display, permissions, stored profile and switch offer are read.
    KelvaneState refresh();
    // Fresh meter readings into the state as it stands; no other port is asked.
    KelvaneState refreshLevels();

    // Refreshes, reduces the command and applies it through the port the mode
    // names. A failed DDC write falls back to software volume at once.
    VolumeCommandResult handle(const VolumeCommand& command);
    // Commands that waited together for a slow device, in the order given:
    // one refresh, each reduced from the volume the one before it left, and
    // only the last volume applied, once. Three steps up change the volume by
    // three steps, as three calls of `handle` would, with one write. Empty:
    // nothing is applied and the refreshed state is returned as applied.
    VolumeCommandResult handle(std::span<const VolumeCommand> commands);
    // Disabling stops every software pipeline; enabling restarts the pipeline
    // of an output in software mode.
    KelvaneState setEnabled(bool enabled);
    KelvaneState toggleEnabled();
    // Stops every software pipeline; the state is left as it is.
    void shutdown();

    // Equalizer edits of the current output: each refreshes, saves the new
    // profile under the output's key and pushes it to a running pipeline.
    // Without an output device they return the refreshed state and do nothing.
    KelvaneState setEQEnabled(bool enabled);
    KelvaneState selectEQPreset(EQPresetName preset);
    // The first boost of a band at 0 dB preamp in this controller's life lowers
    // the preamp to -2 dB and shows the clipping hint.
    KelvaneState updateEQBand(std::int64_t bandID, double gainDB);
    KelvaneState updateEQPreamp(double preampDB);
    KelvaneState resetEQProfile();
    // Hides the hint without refreshing; the lowered preamp stays.
    KelvaneState dismissEQBoostHint();
    // Stores the software-processing preference of an HDMI or DisplayPort
    // output and starts its pipeline at the volume it had before.
    KelvaneState switchCurrentOutputToSoftwareProcessing();

    // The plain-text report: one line per current issue, then one about the
    // equalizer. Does not refresh.
    [[nodiscard]] std::string exportedDiagnostics() const;

private:
    // Maps the current profile to the new profile and whether the boost hint shows.
    using EQTransform = std::function<std::pair<EQProfile, bool>(const EQProfile&)>;

    [[nodiscard]] EQProfile profile(const AudioOutputDevice& device);
    [[nodiscard]] std::optional<VolumeSnapshot> readVolume(const ControlMode& mode,
                                                           const std::optional<AudioOutputDevice>& device,
                                                           const std::optional<DisplayControlTarget>& display);
    [[nodiscard]] static AudioProcessingDiagnostic audioProcessingDiagnostic(
        const std::optional<AudioOutputDevice>& device, const ControlMode& mode);
    [[nodiscard]] bool canSwitchToSoftwareProcessing(const std::optional<AudioOutputDevice>& device,
                                                     AudioProcessingDiagnostic diagnostic);
    [[nodiscard]] SoundLevelSnapshot readLevels(const ControlMode& mode,
                                                const std::optional<AudioOutputDevice>& device,
                                                AudioProcessingDiagnostic diagnostic);
    [[nodiscard]] AudioProcessingState audioProcessingState(const std::optional<AudioOutputDevice>& device,
                                                            const ControlMode& mode, EQProfile profile,
                                                            bool boostHintVisible);
    void applyCurrentEQProfileIfNeeded();
    KelvaneState appendDiagnostic(DiagnosticIssue issue);

    // May raise KelvaneError.
    void apply(const VolumeSnapshot& volume, const ControlMode& mode);
    // May raise KelvaneError. Returns the state to store; stores nothing itself.
    [[nodiscard]] KelvaneState applySoftwareFallback(const KelvaneState& from, const VolumeSnapshot& volume);
    KelvaneState resumeSoftwareFallbackIfNeeded(const KelvaneState& from);
    // The reason of an uncontrollable mode; absent for a controllable one.
    [[nodiscard]] static std::optional<UnavailableReason> unavailableReason(const ControlMode& mode);

    KelvaneState updateEQProfile(const EQTransform& transform);

    std::shared_ptr<AudioDeviceProviding> audioDevices_;
    std::shared_ptr<DisplayTargetProviding> displays_;
    std::shared_ptr<PermissionProviding> permissions_;
    std::shared_ptr<SystemVolumeControlling> systemVolume_;
    std::shared_ptr<DDCVolumeControlling> ddcVolume_;
    std::shared_ptr<SoftwareVolumeControlling> softwareVolume_;
    std::shared_ptr<EQProfileStoring> eqProfileStore_;
    ModeSelector modeSelector_;
    VolumeReducer reducer_;
    KelvaneState state_;
    bool isEnabled_ = true;
    // The level a later unmute returns to.
    double lastAudibleLevel_ = 0.0;
    // The boost hint is offered at most once per controller.
    bool boostHintAlreadyShown_ = false;
    // The band whose boost showed the hint: its drag goes on moving it while the hint is up.
    std::int64_t boostHintBandID_ = -1;
};

}  // namespace kelvane
