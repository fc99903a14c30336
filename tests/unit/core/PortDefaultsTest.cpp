/*
 * Pins down what a software volume port does when an implementation overrides nothing but the
 * volume functions. The calls go through a reference to the interface, so the equalizer and meter
 * calls land in its default bodies while the volume calls reach the override.
 */
#include "core/AudioDeviceProviding.h"
#include "core/DDCVolumeControlling.h"
#include "core/DisplayTargetProviding.h"
#include "core/PermissionProviding.h"
#include "core/SoftwareVolumeControlling.h"
#include "core/SystemVolumeControlling.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// A pipeline that keeps the interface's equalizer and meter defaults.
class VolumeOnlyPipeline final : public SoftwareVolumeControlling {
public:
    bool isAvailable(const AudioOutputDevice&) override { return true; }
    VolumeSnapshot readVolume(const AudioOutputDevice&) override { return volume; }
    void setVolume(const VolumeSnapshot& newVolume, const AudioOutputDevice&) override { volume = newVolume; }
    void stopAll() override {}

    // Starts at full scale, which lets the test tell a real volume read from a default result.
    VolumeSnapshot volume = VolumeSnapshot::fullScale();
};

TEST(SoftwareVolumeControlling, DefaultsActAsAPipelineWithoutEqualizerOrMeters) {
    VolumeOnlyPipeline pipeline;
    const AudioOutputDevice device{"42", "Monitor", AudioTransport::hdmi, false, std::nullopt};
    SoftwareVolumeControlling& port = pipeline;
    // The default accepts a non-default profile without throwing, so callers need not ask first
    // whether there is an equalizer.
    EXPECT_NO_THROW(port.setEQProfile(EQProfile::defaultProfile().selectingPreset(EQPresetName::movie), device));
    EXPECT_EQ(port.readLevels(device), SoundLevelSnapshot::zero());
    EXPECT_EQ(port.readVolume(device), VolumeSnapshot::fullScale());
}

}  // namespace
}  // namespace kelvane
