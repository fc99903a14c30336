/*
 * Checks the volume arithmetic that keeps loudness steady when a level passes through several
 * stages: the tap sink, the bridge stream's gain that undoes it, and the device.
 * pulseLevelStageWrites() gives the order in which stream and device move to a new level, and the
 * tests replay that order to see that no step is too loud. The rest covers what it builds on or
 * sits beside: the inverse gain, scaling a sink's channels to a level, and carrying the tap sink's
 * level over to the device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/linux/PulseLevelStages.h"

namespace kelvane::platform {
namespace {

using Stage = PulseLevelStage;

// Rounds to the server's whole-number scale: 50 % is 32768 of 65536, while 40 % is 26214.4 and
// becomes 26214.
pa_volume_t percent(double value) { return static_cast<pa_volume_t>(std::lround(value / 100.0 * PA_VOLUME_NORM)); }
// The server's software volumes are cubic, so 50 % is an amplitude of 0.125. Gains multiply in
// this form.
double linear(pa_volume_t volume) { return pa_sw_volume_to_linear(volume); }

struct OrderCase {
    const char* label;
    // In order: the device's level, the level the stream's gain undoes (none without a bridge),
    // and whether the stream is connected.
    PulseLevelStages now;
    pa_volume_t level;
    // Compared as a sequence, so the right stages in the wrong order fail. Empty covers both
    // nothing to do and a raise that must wait.
    std::vector<Stage> writes;
};

TEST(PulseLevelStageWrites, LowerFirstAndNoRaiseBeforeALoweringThatMustWait) {
    const OrderCase cases[] = {
        {"up: the stream's gain falls first, then the device rises",
         {percent(40), percent(40), true},
         percent(60),
         {Stage::bridgeStream, Stage::device}},
        {"down: the device falls first, then the stream's gain rises",
         {percent(60), percent(60), true},
         percent(40),
         {Stage::device, Stage::bridgeStream}},
        {"no change", {percent(50), percent(50), true}, percent(50), {}},
        {"no bridge: the device alone, up", {percent(40), std::nullopt, true}, percent(60), {Stage::device}},
        {"no bridge: the device alone, down", {percent(60), std::nullopt, true}, percent(40), {Stage::device}},
        {"stream connecting, up: the device waits for the stream", {percent(40), percent(40), false}, percent(60), {}},
        {"stream connecting, down: the device falls now",
         {percent(60), percent(60), false},
         percent(40),
         {Stage::device}},
        {"the device caught up while the stream connected: the stream alone",
         {percent(60), percent(40), true},
         percent(60),
         {Stage::bridgeStream}},
        {"to silence: the device first",
         {percent(30), percent(30), true},
         PA_VOLUME_MUTED,
         {Stage::device, Stage::bridgeStream}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(pulseLevelStageWrites(c.now, c.level), c.writes);
    }
}

// Whatever moment the tap sink's own change reaches the device (the bridge's
// buffer delays it), no write order this gives plays the processed sound, or
// lets the device stand, above the louder of the old and the new level, and
// the stages end at the new one.
TEST(PulseLevelStageWrites, NeverLouderThanTheOldOrNewLevelOnTheWay) {
    // Each level is paired with each, itself included; an equal pair yields no writes and goes
    // straight to the final checks.
    const std::vector<double> levels{1, 5, 20, 38, 50, 75, 100};
    for (const double from : levels) {
        for (const double to : levels) {
            SCOPED_TRACE(testing::Message() << from << " % to " << to << " %");
            PulseLevelStages stages{percent(from), percent(from), true};
            // 0.01 dB over: the server's volumes are whole numbers, so an inverse is exact only to that.
            const double ceiling = std::max(linear(percent(from)), linear(percent(to))) * std::pow(10.0, 0.01 / 20);
            // The order is what keeps the sound down. From 40 to 60 %, raising the device first
            // with the tap already at 60 would play 0.216 / 0.064 * 0.216 = 0.729, against a
            // ceiling of 0.216. With the stream first it is 0.216 / 0.216 * 0.064 = 0.064.
            for (const Stage stage : pulseLevelStageWrites(stages, percent(to))) {
                (stage == Stage::device ? stages.device : *stages.stream) = percent(to);
                // The tap's change may arrive before or after any write, so both its old and its
                // new level are tried at every step.
                for (const double tap : {from, to}) {
                    const double heard =
                        linear(percent(tap)) * linear(pulseInverseVolume(*stages.stream)) * linear(stages.device);
                    EXPECT_LE(heard, ceiling) << "with the tap sink at " << tap << " %";
                }
                EXPECT_LE(linear(stages.device), ceiling);
            }
            // Without these an order that left a stage out could pass, since doing nothing is
            // never too loud.
            EXPECT_EQ(stages.device, percent(to));
            EXPECT_EQ(*stages.stream, percent(to));
        }
    }
}

TEST(PulseInverseVolume, UndoesTheLevelWithinTheServersScale) {
    for (const double level : {100.0, 75.0, 50.0, 10.0, 1.0}) {
        SCOPED_TRACE(level);
        const double through = linear(percent(level)) * linear(pulseInverseVolume(percent(level)));
        EXPECT_NEAR(20 * std::log10(through), 0.0, 0.01);
    }
    EXPECT_EQ(pulseInverseVolume(PA_VOLUME_NORM), PA_VOLUME_NORM);
    EXPECT_EQ(pulseInverseVolume(PA_VOLUME_MUTED), PA_VOLUME_NORM) << "silent anyway: no gain to undo";
    // The exact inverse would be 65536 * 65536 / 1 = 2^32, beyond PA_VOLUME_MAX.
    EXPECT_EQ(pulseInverseVolume(1), PA_VOLUME_MAX) << "capped where the server's volumes end";
}

struct LevelCase {
    const char* label;
    std::vector<std::uint32_t> volumes;
    pa_volume_t level;
    std::vector<std::uint32_t> expected;
};

// Channels are scaled by the level over the loudest one: full and half, brought to half, become a
// half and a quarter. Silent channels have no ratio to keep, so all take the level itself.
TEST(PulseVolumesAtLevel, MovesTheLoudestChannelAndKeepsTheBalance) {
    const LevelCase cases[] = {
        {"balanced", {PA_VOLUME_NORM, PA_VOLUME_NORM}, percent(50), {percent(50), percent(50)}},
        {"right at half the left",
         {PA_VOLUME_NORM, PA_VOLUME_NORM / 2},
         PA_VOLUME_NORM / 2,
         {PA_VOLUME_NORM / 2, PA_VOLUME_NORM / 4}},
        {"all silent: equal at the level", {0, 0}, percent(30), {percent(30), percent(30)}},
        {"no channels", {}, percent(30), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(pulseVolumesAtLevel(c.volumes, c.level), c.expected);
        if (!c.volumes.empty()) {
            // The loudest channel must land exactly on the level, not a rounding step away.
            EXPECT_EQ(pulseLoudestVolume(pulseVolumesAtLevel(c.volumes, c.level)), c.level);
        }
    }
}

PulseSinkRecord sinkAt(std::vector<std::uint32_t> volumes, bool flat = false) {
    PulseSinkRecord sink;
    sink.channelVolumes = std::move(volumes);
    sink.flatVolume = flat;
    return sink;
}

// Only the tap's loudest channel is carried, never its balance: a tap at 40 and 30 % leaves a
// device at 40 and 40 % alone. The device's own balance stays, so full and half become 40 and 20
// %.
TEST(PulseCarriedVolumes, TheDeviceTakesTheTapSinksLevelButAFlatOneIsNeverRaised) {
    const struct {
        const char* label;
        PulseSinkRecord tap;
        PulseSinkRecord device;
        // No value means the device is not to be written at all.
        std::optional<std::vector<std::uint32_t>> expected;
    } cases[] = {
        {"lowered to the level, its balance kept", sinkAt({percent(40), percent(40)}),
         sinkAt({PA_VOLUME_NORM, PA_VOLUME_NORM / 2}), std::vector<std::uint32_t>{percent(40), percent(20)}},
        {"raised to the level", sinkAt({percent(80), percent(80)}), sinkAt({percent(40), percent(40)}),
         std::vector<std::uint32_t>{percent(80), percent(80)}},
        {"already at the level: nothing to write", sinkAt({percent(40), percent(30)}),
         sinkAt({percent(40), percent(40)}), std::nullopt},
        {"a flat-volume device is lowered", sinkAt({percent(40), percent(40)}),
         sinkAt({percent(80), percent(80)}, true), std::vector<std::uint32_t>{percent(40), percent(40)}},
        {"a flat-volume device is never raised", sinkAt({percent(80), percent(80)}),
         sinkAt({percent(40), percent(40)}, true), std::nullopt},
        {"a tap sink without channels says nothing", sinkAt({}), sinkAt({percent(40), percent(40)}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(pulseCarriedVolumes(c.tap, c.device), c.expected);
    }
}

}  // namespace
}  // namespace kelvane::platform
