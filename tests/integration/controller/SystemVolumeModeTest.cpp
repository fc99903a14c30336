/*
 * Drives a controller against a private sound server and checks each command from both sides: the
 * state the controller returns, and the volume and mute flag the server itself reports. The steps
 * form one chain, because every command starts from the level the previous one left on the sink,
 * so they can't be reordered or removed singly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/VolumeCommand.h"
#include "fixtures/ControllerOnPulse.h"

namespace kelvane::testing {
namespace {

constexpr const char* speakers = PrivatePulseServer::kBuiltInSpeakers;

std::vector<std::uint32_t> bothChannels(std::uint32_t volume) { return {volume, volume}; }

TEST(SystemVolumeMode, CommandsSetTheSpeakersSinkAsPactlShowsIt) {
    ControllerOnPulse rig(speakers);
    KelvaneController& controller = rig.controller();
    EXPECT_EQ(controller.state().mode, ControlMode::systemVolume(rig.deviceID(speakers)));
    rig.server.setSinkVolume(speakers, "50%");

    // One step is 1/16 of full scale: 0.5 + 0.0625 = 0.5625, and 0.5625 * 65536 = 36864 on each
    // channel.
    const VolumeCommandResult up = controller.handle(VolumeCommand::stepUp());
    EXPECT_EQ(up.kind(), VolumeCommandResult::Kind::applied);
    EXPECT_EQ(up.state().volume, VolumeSnapshot(0.5625, false));
    EXPECT_EQ(rig.server.sinkVolumes(speakers), bothChannels(36864));
    // The exact level is 56.25 %, which pactl prints as a whole 56 %, so the raw value is matched
    // along with it.
    EXPECT_NE(rig.server.pactl({"get-sink-volume", speakers}).find("36864 /  56%"), std::string::npos);
    EXPECT_FALSE(rig.server.sinkMuted(speakers));

    // Muting keeps the level on the sink.
    EXPECT_EQ(controller.handle(VolumeCommand::toggleMute()).state().volume, VolumeSnapshot(0.5625, true));
    EXPECT_TRUE(rig.server.sinkMuted(speakers));
    EXPECT_EQ(rig.server.sinkVolumes(speakers), bothChannels(36864));
    EXPECT_EQ(controller.handle(VolumeCommand::toggleMute()).state().volume, VolumeSnapshot(0.5625, false));
    EXPECT_FALSE(rig.server.sinkMuted(speakers));

    // Zero mutes; unmuting returns to the level before it, read back from the server.
    EXPECT_EQ(controller.handle(VolumeCommand::setLevel(0.0)).state().volume, VolumeSnapshot(0.0, true));
    EXPECT_EQ(rig.server.sinkVolumes(speakers), bothChannels(0));
    EXPECT_TRUE(rig.server.sinkMuted(speakers));
    EXPECT_EQ(controller.handle(VolumeCommand::setMuted(false)).state().volume, VolumeSnapshot(0.5625, false));
    EXPECT_EQ(rig.server.sinkVolumes(speakers), bothChannels(36864));
    EXPECT_FALSE(rig.server.sinkMuted(speakers));
    // A fresh read must agree with the state the last command returned.
    EXPECT_EQ(controller.refresh().volume, VolumeSnapshot(0.5625, false));

    // Nothing of the software path was touched.
    EXPECT_TRUE(rig.tapSinks().empty());
}

}  // namespace
}  // namespace kelvane::testing
