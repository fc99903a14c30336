/*
 * Checks that raw numbers are brought into range the same way wherever they enter the core value
 * types. One table of inputs is run through the static clamp functions and through the
 * constructors, so the two paths have to agree. Further tests cover the sign of a zero result, the
 * separate treatment of each meter level, and the ready-made constants other code starts from.
 */
#include "core/AudioProcessingState.h"
#include "core/EQBand.h"
#include "core/PermissionState.h"
#include "core/EQProfile.h"
#include "core/SoundLevelSnapshot.h"
#include "core/VolumeSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kelvane {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double huge = std::numeric_limits<double>::max();

// The volume is limited to 0..1 without rounding. Gain and preamp are first rounded to half steps,
// with ties going away from zero, so 2.24 gives 2.0 while 2.25 gives 2.5 and -2.25 gives -2.5.
// Both stop at -12, but the gain may reach 12 and the preamp only 6: 6.3 becomes 6.5 as a gain and
// 6.0 as a preamp.
struct ClampCase {
    double input;
    double volume;  // VolumeSnapshot::clamp
    double gain;    // EQBand::clampGain
    double preamp;  // EQProfile::clampPreamp
};

TEST(Normalisation, VolumeGainAndPreampFollowTheirRanges) {
    // A non-finite input becomes 0 rather than the nearest bound: infinity gives 0.0 in each
    // column, while the largest finite double gives 1.0, 12.0 and 6.0.
    const std::vector<ClampCase> cases{
        {0.0, 0.0, 0.0, 0.0},       {0.3, 0.3, 0.5, 0.5},     {-0.2, 0.0, 0.0, 0.0},      {1.7, 1.0, 1.5, 1.5},
        {2.26, 1.0, 2.5, 2.5},      {2.24, 1.0, 2.0, 2.0},    {2.25, 1.0, 2.5, 2.5},      {-2.25, 0.0, -2.5, -2.5},
        {0.25, 0.25, 0.5, 0.5},     {-0.25, 0.0, -0.5, -0.5}, {0.74, 0.74, 0.5, 0.5},     {-0.1, 0.0, 0.0, 0.0},
        {6.3, 1.0, 6.5, 6.0},       {9.0, 1.0, 9.0, 6.0},     {13.0, 1.0, 12.0, 6.0},     {-12.3, 0.0, -12.0, -12.0},
        {-40.0, 0.0, -12.0, -12.0}, {huge, 1.0, 12.0, 6.0},   {-huge, 0.0, -12.0, -12.0}, {nan, 0.0, 0.0, 0.0},
        {inf, 0.0, 0.0, 0.0},       {-inf, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(VolumeSnapshot::clamp(c.input), c.volume);
        EXPECT_EQ(VolumeSnapshot(c.input, true), VolumeSnapshot(c.volume, true));
        EXPECT_EQ(VolumeSnapshot(c.input, true).level, c.volume);
        EXPECT_EQ(EQBand::clampGain(c.input), c.gain);
        EXPECT_EQ(EQBand(1, 250, "L-MID", c.input).gainDB, c.gain);
        EXPECT_EQ(EQProfile::clampPreamp(c.input), c.preamp);
        EXPECT_EQ(EQProfile(true, EQPresetName::flat, std::nullopt, c.input).preampDB, c.preamp);
    }
}

// The sign is tested directly because 0.0 == -0.0 holds, so the equality checks in the table would
// accept a negative zero.
TEST(Normalisation, SnappedZeroIsPositive) {
    EXPECT_FALSE(std::signbit(EQBand::clampGain(-0.1)));
    EXPECT_FALSE(std::signbit(EQBand::clampGain(-0.0)));
    EXPECT_FALSE(std::signbit(VolumeSnapshot::clamp(-0.0)));
}

TEST(Normalisation, SoundLevelsClampEachLevelIndependently) {
    const SoundLevelSnapshot levels(0.25, -1.0, 3.0, nan, true);
    EXPECT_EQ(levels.levelL, 0.25);
    EXPECT_EQ(levels.levelR, 0.0);
    EXPECT_EQ(levels.peakL, 1.0);
    EXPECT_EQ(levels.peakR, 0.0);
    EXPECT_TRUE(levels.clipping);
    EXPECT_EQ(SoundLevelSnapshot(-inf, inf, 0.0, 0.0, false), SoundLevelSnapshot::zero());
}

TEST(Constants, Values) {
    EXPECT_EQ(VolumeSnapshot::defaultAudible(), VolumeSnapshot(0.5, false));
    EXPECT_EQ(VolumeSnapshot::fullScale(), VolumeSnapshot(1.0, false));
    EXPECT_EQ(PermissionState::allGranted(), (PermissionState{PermissionStatus::granted}));

    const auto unavailable = AudioProcessingState::unavailable();
    EXPECT_EQ(unavailable.profile, EQProfile::defaultProfile());
    EXPECT_EQ(unavailable.levels, SoundLevelSnapshot::zero());
    EXPECT_EQ(unavailable.diagnostic, AudioProcessingDiagnostic::outputUnsupported);
    EXPECT_FALSE(unavailable.canSwitchToSoftware);
    EXPECT_FALSE(unavailable.boostHintVisible);
}

}  // namespace
}  // namespace kelvane
