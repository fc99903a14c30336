/*
 * Checks how the starting volume of software control is chosen from the volume the device had and
 * the level kept from earlier, either of which may be absent. The aim is that switching over does
 * not make the sound louder.
 */
#include "core/SoftwareStartLevel.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvane {
namespace {

struct StartCase {
    const char* label;
    std::optional<VolumeSnapshot> device;
    std::optional<VolumeSnapshot> kept;
    VolumeSnapshot expected;
};

TEST(SoftwareStartLevel, CarriesTheDeviceAndNeverStartsLouder) {
    // With both present, the lower level wins and a mute on either side holds, each decided
    // separately: a device at 0.6 and a kept 0.8 that is muted give 0.6 muted. With one present it
    // is used unchanged.
    const StartCase cases[] = {
        {"nothing kept: the device's volume carries over", VolumeSnapshot(0.4, false), std::nullopt,
         VolumeSnapshot(0.4, false)},
        {"a lower kept level wins", VolumeSnapshot(1.0, false), VolumeSnapshot(0.38, false),
         VolumeSnapshot(0.38, false)},
        {"a higher kept level does not: the device played quieter", VolumeSnapshot(0.2, false),
         VolumeSnapshot(0.7, false), VolumeSnapshot(0.2, false)},
        {"the same level", VolumeSnapshot(0.5, false), VolumeSnapshot(0.5, false), VolumeSnapshot(0.5, false)},
        {"a muted device stays muted", VolumeSnapshot(0.6, true), VolumeSnapshot(0.5, false),
         VolumeSnapshot(0.5, true)},
        {"a kept mute holds", VolumeSnapshot(0.6, false), VolumeSnapshot(0.8, true), VolumeSnapshot(0.6, true)},
        {"no server table: the kept level", std::nullopt, VolumeSnapshot(0.3, true), VolumeSnapshot(0.3, true)},
        {"neither: full scale, as before levels were kept", std::nullopt, std::nullopt, VolumeSnapshot::fullScale()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(softwareStartLevel(c.device, c.kept), c.expected);
    }
}

}  // namespace
}  // namespace kelvane
