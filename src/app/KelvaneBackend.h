#pragma once

#include <functional>
#include <memory>

#include "app/ControlBackend.h"
#include "core/EQProfileStoring.h"
#include "core/KelvaneController.h"
#include "core/SoftwareLevelStoring.h"
#include "platform/AccessibilityTrust.h"
#include "platform/PacedI2CBusLayer.h"
#include "platform/linux/LinuxI2CBusLayer.h"
#include "platform/linux/PulseAudioHardware.h"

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
    // block (PulseAudioHardware::setStreamsRevivedListener).
    // `softwareLevels` keeps each output's software level across runs; none keeps it for the run only.
    KelvaneBackend(std::shared_ptr<EQProfileStoring> eqProfileStore,
                   std::shared_ptr<platform::AccessibilityTrust> trust, std::function<void()> streamsRevived = {},
                   std::shared_ptr<SoftwareLevelStoring> softwareLevels = {});
    ~KelvaneBackend() override;
    KelvaneBackend(const KelvaneBackend&) = delete;
    KelvaneBackend& operator=(const KelvaneBackend&) = delete;

    KelvaneController& controller() override { return *controller_; }
    platform::PulseAudioHardware& hardware() { return hardware_; }

private:
    platform::PulseAudioHardware hardware_;
    platform::LinuxI2CBusLayer buses_;
    // Monitors want 50 ms between DDC/CI messages on a bus.
    platform::PacedI2CBusLayer pacedBuses_{buses_};
    std::unique_ptr<KelvaneController> controller_;
};

}  // namespace kelvane
