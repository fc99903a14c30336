/*
 * Runs two tables of media key rules: which volume command a key gives under a set of permissions,
 * and whether the key tap should be on for a whole state. Commands are checked from a key and a
 * PermissionState alone, while the tap policy gets a full KelvaneState made with StateBuilder.
 * Both rules turn on the accessibility permission; a denied capture permission changes neither
 * result.
 */
#include "core/MediaKeyRouter.h"
#include "core/MediaKeyTapActivationPolicy.h"

#include "StateBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using Key = MediaKeyRouter::Key;
using P = PermissionStatus;

TEST(MediaKeyRouter, CommandNeedsAccessibilityOnly) {
    struct Case {
        std::string name;
        Key key;
        PermissionState permissions;
        std::optional<VolumeCommand> command;
    };
    // The braced permissions are accessibility first, then audio capture. So {granted, denied}
    // still gives stepUp, while {denied, granted} gives no command for the mute key.
    const std::vector<Case> cases{
        {"mute", Key::mute, PermissionState::allGranted(), VolumeCommand::toggleMute()},
        {"down", Key::volumeDown, PermissionState::allGranted(), VolumeCommand::stepDown()},
        {"up", Key::volumeUp, PermissionState::allGranted(), VolumeCommand::stepUp()},
        {"other key", Key::other, PermissionState::allGranted(), std::nullopt},
        {"up without capture permission", Key::volumeUp, {P::granted, P::denied}, VolumeCommand::stepUp()},
        {"up, accessibility not determined", Key::volumeUp, {P::notDetermined, P::granted}, std::nullopt},
        {"mute, accessibility denied", Key::mute, {P::denied, P::granted}, std::nullopt},
        {"down, accessibility denied", Key::volumeDown, {P::denied, P::denied}, std::nullopt},
    };
    const MediaKeyRouter router;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(router.command(c.key, c.permissions), c.command);
    }
}

TEST(MediaKeyRouter, CaptureLabels) {
    struct Case {
        Key key;
        std::string label;
    };
    const std::vector<Case> cases{
        {Key::mute, "Mute key"},
        {Key::volumeDown, "Volume Down key"},
        {Key::volumeUp, "Volume Up key"},
        {Key::other, "Other media key"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(captureLabel(c.key), c.label);
    }
}

TEST(MediaKeyTapActivationPolicy, EnabledAndAccessibilityGranted) {
    struct Case {
        std::string name;
        KelvaneState state;
        bool enable;
    };
    // Each builder converts to a KelvaneState as its row is made. The last row shows that the mode
    // does not matter: no output, an unavailable mode and denied capture still leave the tap on,
    // because the state is enabled and accessibility is granted.
    const std::vector<Case> cases{
        {"enabled and granted", StateBuilder(), true},
        {"disabled though granted", StateBuilder().disabled(), false},
        {"accessibility denied", StateBuilder().accessibility(P::denied), false},
        {"accessibility not determined", StateBuilder().accessibility(P::notDetermined), false},
        {"unavailable mode, capture denied",
         StateBuilder().noOutput().capture(P::denied).mode(
             ControlMode::unavailable(UnavailableReason::noOutputDevice)),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaKeyTapActivationPolicy::shouldEnableTap(c.state), c.enable);
    }
}

} // namespace
} // namespace kelvane
