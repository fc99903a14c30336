/*
 * Builds the controller on the real sound server and I2C buses, and takes it down again. Listeners
 * go in first, then the hardware layers are installed for the native module, leftover taps are
 * cleared, and only then is the controller made with its adapters. That order matters because the
 * controller's first refresh can already use the layers. The destructor runs the other way round.
 */
#include "app/KelvaneBackend.h"

#include <iostream>

#include "adapters/ConnectedDisplayProvider.h"
#include "adapters/DDCProbeCache.h"
#include "adapters/KeyGrabPermissionProvider.h"
#include "adapters/DeviceVolumeController.h"
#include "adapters/NativeDDCVolumeController.h"
#include "adapters/OutputDeviceProvider.h"
#include "adapters/TapSoftwareVolumeController.h"
#include "core/ModeSelector.h"
#include "core/VolumeReducer.h"
#include "core/VolumeSnapshot.h"
#include "native/KVAudioHardware.h"
#include "native/KVI2CBusLayer.h"
#include "platform/linux/LinuxDisplayList.h"

namespace kelvane {

namespace {
// One sixteenth, so sixteen steps cover a range of 1. As a power of two it is exact in binary, and
// repeated steps add no rounding drift.
constexpr double volumeStep = 0.0625;
}

KelvaneBackend::KelvaneBackend(std::shared_ptr<EQProfileStoring> eqProfileStore,
                               std::shared_ptr<platform::KeyGrabAvailability> keyGrab,
                               std::function<void()> streamsRevived,
                               std::function<void(bool reachable)> soundServerChanged,
                               std::shared_ptr<SoftwareLevelStoring> softwareLevels) {
    // Before the controller's first refresh, which may make the first tap.
    hardware_.setStreamsRevivedListener(std::move(streamsRevived));
    if (soundServerChanged) {
        // The callback is copied into the listener because it is called once more at the end of
        // this constructor. The captured pointer ties the listener to this object, which cannot be
        // copied.
        soundServer_.setChangeListener(
            [this, soundServerChanged] { soundServerChanged(soundServer_.reachableNow()); });
    }
    // Both calls hand over the address of a member, so the destructor has to replace them before
    // the members go.
    KVInstallAudioHardware(&hardware_);
    KVInstallI2CBusLayer(&pacedBuses_);
    unsigned repaired = 0;
    // Runs before the controller exists, so no tap of this run can be counted as a leftover. A
    // failure is only logged, and the backend is still built.
    if (hardware_.repairLeftoverTaps(repaired) != platform::kAudioNoError) {
        // No server yet: its guard or the next start drains what is left.
        std::cerr << "kelvane: leftover taps could not be checked (no sound server)\n";
    } else if (repaired > 0) {
        std::cerr << "kelvane: moved streams back from " << repaired << " tap(s) of an earlier run\n";
    }
    auto probeCache = std::make_shared<DDCProbeCache>();
    controller_ = std::make_unique<KelvaneController>(
        std::make_shared<OutputDeviceProvider>(soundServer_),
        std::make_shared<ConnectedDisplayProvider>(std::make_shared<platform::LinuxDisplayList>(), probeCache,
                                                   &soundServer_),
        std::make_shared<KeyGrabPermissionProvider>(std::move(keyGrab)),
        std::make_shared<DeviceVolumeController>(soundServer_),
        std::make_shared<NativeDDCVolumeController>(probeCache),
        std::make_shared<TapSoftwareVolumeController>(std::move(softwareLevels), &soundServer_),
        std::move(eqProfileStore), ModeSelector(), VolumeReducer(volumeStep), VolumeSnapshot::defaultAudible());
    // The controller's first refresh waited for the server's table, or found none.
    if (soundServerChanged) soundServerChanged(soundServer_.reachableNow());
}

KelvaneBackend::~KelvaneBackend() {
    // Must come before the two calls below. Left to the member's own destruction, the controller
    // would end its sessions after this body, with the layers already gone.
    controller_.reset();
    KVInstallI2CBusLayer(nullptr);
    KVInstallAudioHardware(nullptr);
}

}  // namespace kelvane
