/*
 * Exercises the types that hold one of several variants, each with its own payload: the control
 * mode, the volume command and the command result. Values are made through factories and examined
 * through the kind, through getIf, which gives a null pointer for a variant that is not held, or
 * through accessors common to the variants. Equality has to take in both the variant and what it
 * carries.
 */
#include "core/ControlMode.h"
#include "core/KelvaneState.h"
#include "core/VolumeCommand.h"
#include "core/VolumeCommandResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(ControlMode, NamesAndControllability) {
    struct Case {
        ControlMode mode;
        ControlMode::Kind kind;
        bool controllable;
        std::string name;
    };
    const std::vector<Case> cases{
        {ControlMode::systemVolume("42"), ControlMode::Kind::systemVolume, true, "System volume"},
        {ControlMode::hardwareDDC("7"), ControlMode::Kind::hardwareDDC, true, "Monitor hardware"},
        {ControlMode::softwareTap("42"), ControlMode::Kind::softwareTap, true, "Software volume"},
        {ControlMode::unavailable(UnavailableReason::noOutputDevice), ControlMode::Kind::unavailable, false,
         "Unavailable"},
        {ControlMode::disabled(), ControlMode::Kind::disabled, false, "Disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mode.kind(), c.kind);
        EXPECT_EQ(c.mode.isControllable(), c.controllable);
        EXPECT_EQ(c.mode.userFacingName(), c.name);
    }
}

TEST(ControlMode, EqualityComparesVariantThenPayload) {
    EXPECT_EQ(ControlMode::systemVolume("42"), ControlMode::systemVolume("42"));
    EXPECT_NE(ControlMode::systemVolume("42"), ControlMode::systemVolume("43"));
    // The payload is the same text on both sides, so only the variant can make these unequal.
    EXPECT_NE(ControlMode::systemVolume("42"), ControlMode::softwareTap("42"));
    EXPECT_NE(ControlMode::unavailable(UnavailableReason::noOutputDevice),
              ControlMode::unavailable(UnavailableReason::kelvaneDisabled));
    // The null check must stop the test on failure, because the next line dereferences the
    // pointer.
    ASSERT_NE(ControlMode::hardwareDDC("7").getIf<ControlMode::HardwareDDC>(), nullptr);
    // The pointer leads into a temporary mode, so it may be used only within this same expression.
    EXPECT_EQ(ControlMode::hardwareDDC("7").getIf<ControlMode::HardwareDDC>()->displayID, "7");
    EXPECT_EQ(ControlMode::hardwareDDC("7").getIf<ControlMode::SystemVolume>(), nullptr);
}

TEST(VolumeCommand, FactoriesCarryTheirPayload) {
    EXPECT_EQ(VolumeCommand::setLevel(0.25).getIf<VolumeCommand::SetLevel>()->level, 0.25);
    EXPECT_TRUE(VolumeCommand::setMuted(true).getIf<VolumeCommand::SetMuted>()->muted);
    EXPECT_EQ(VolumeCommand::stepUp().kind(), VolumeCommand::Kind::stepUp);
    EXPECT_EQ(VolumeCommand::toggleMute(), VolumeCommand::toggleMute());
    EXPECT_NE(VolumeCommand::stepUp(), VolumeCommand::stepDown());
    EXPECT_NE(VolumeCommand::setMuted(true), VolumeCommand::setMuted(false));
}

TEST(VolumeCommandResult, BothVariantsCarryTheState) {
    KelvaneState state;
    state.isEnabled = true;
    const auto applied = VolumeCommandResult::applied(state);
    const auto ignored = VolumeCommandResult::ignored(UnavailableReason::kelvaneDisabled, state);
    EXPECT_EQ(applied.kind(), VolumeCommandResult::Kind::applied);
    EXPECT_EQ(applied.state(), state);
    // The reason is optional because an applied command has none; the state is there in both
    // variants, so callers can read it without checking the kind.
    EXPECT_EQ(applied.ignoredReason(), std::nullopt);
    EXPECT_EQ(ignored.state(), state);
    EXPECT_EQ(ignored.ignoredReason(), UnavailableReason::kelvaneDisabled);
    EXPECT_NE(applied, ignored);
    // The state is the same as in the ignored result above, which shows that the reason alone
    // makes two results differ.
    EXPECT_NE(ignored, VolumeCommandResult::ignored(UnavailableReason::noOutputDevice, state));
}

}  // namespace
}  // namespace kelvane
