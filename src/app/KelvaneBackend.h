#pragma once

#include <functional>
#include <memory>

#include "app/ControlBackend.h"
#include "core/EQProfileStoring.h"
#include "core/KelvaneController.h"
#include "core/SoftwareLevelStoring.h"
#include "platform/KeyGrabAvailability.h"
#include "platform/PacedI2CBusLayer.h"
#include "platform/linux/LinuxI2CBusLayer.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseSoundServer.h"

namespace kelvane {

// The program's controller on the real platform: the sound server layer and
// the I2C buses installed for the native module, the seven adapters (one
// DDC probe cache shared by the display provider and the DDC controller),
// leftover taps of a crashed run drained first. Destroyed in reverse: the
// controller ends its sessions while the layers are still installed.
class KelvaneBackend final : public ControlBackend {
public:
    // `streamsRevived` runs on the sound layer's recovery thread after it made
    // taps and bridges again on a server that came back: hand it on, never
    // block (PulseAudioHardware::setStreamsRevivedListener). `soundServerChanged`
    // runs on the sound server connection's thread whenever its sinks, its
    // default or its reachability changed, with whether it is reachable (and
    // once on the control thread as the backend is built); the same rules hold.
    // `softwareLevels` keeps each output's software level across runs; none keeps it for the run only.
    KelvaneBackend(std::shared_ptr<EQProfileStoring> eqProfileStore,
                   std::shared_ptr<platform::KeyGrabAvailability> keyGrab, std::function<void()> streamsRevived = {},
                   std::function<void(bool reachable)> soundServerChanged = {},
                   std::shared_ptr<SoftwareLevelStoring> softwareLevels = {});
    ~KelvaneBackend() override;
    KelvaneBackend(const KelvaneBackend&) = delete;
    KelvaneBackend& operator=(const KelvaneBackend&) = delete;

    KelvaneController& controller() override { return *controller_; }
    // Only monitor hardware volume waits for the buses' rest: a probe of them must not delay system volume.
    std::chrono::steady_clock::time_point commandsReadyAt() override {
        return controller_->state().mode.kind() == ControlMode::Kind::hardwareDDC
                   ? pacedBuses_.readyAt()
                   : std::chrono::steady_clock::time_point{};
    }
    platform::PulseAudioHardware& hardware() { return hardware_; }
    platform::PulseSoundServer& soundServer() { return soundServer_; }

private:
    // The control path's view of the server: devices, their volume and mute.
    platform::PulseSoundServer soundServer_;
    // The software path's layer: taps, bridges, IO callbacks.
    platform::PulseAudioHardware hardware_;
    platform::LinuxI2CBusLayer buses_;
    // Monitors want 50 ms between DDC/CI messages on a bus.
    platform::PacedI2CBusLayer pacedBuses_{buses_};
    std::unique_ptr<KelvaneController> controller_;
};

}  // namespace kelvane
