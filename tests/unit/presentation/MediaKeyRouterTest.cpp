/*
 * Checks the two decisions about media keys: which volume command a pressed key gives, and whether
 * the key tap should run at all. The router looks at the key and the permissions, while the
 * activation policy looks at the whole state. Both need the volume keys to be granted, and an
 * undetermined permission counts as a refusal in both. The capture labels are plain text for each
 * key.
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

TEST(MediaKeyRouter, CommandOnlyWhileTheKeysAreFree) {
    struct Case {
        std::string name;
        Key key;
        PermissionState permissions;
        std::optional<VolumeCommand> command;
    };
    // A key that is not a volume key gives no command even with everything granted, so nullopt
    // does not by itself mean that the keys are taken.
    const std::vector<Case> cases{
        {"mute", Key::mute, PermissionState::allGranted(), VolumeCommand::toggleMute()},
        {"down", Key::volumeDown, PermissionState::allGranted(), VolumeCommand::stepDown()},
        {"up", Key::volumeUp, PermissionState::allGranted(), VolumeCommand::stepUp()},
        {"other key", Key::other, PermissionState::allGranted(), std::nullopt},
        {"up, keys not determined", Key::volumeUp, {P::notDetermined}, std::nullopt},
        {"mute, keys taken", Key::mute, {P::denied}, std::nullopt},
        {"down, keys taken", Key::volumeDown, {P::denied}, std::nullopt},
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

TEST(MediaKeyTapActivationPolicy, EnabledAndKeysFree) {
    struct Case {
        std::string name;
        KelvaneState state;
        bool enable;
    };
    // The policy goes by the enabled flag and the key permission, not by the mode. With no output
    // device the tap is still wanted, although there is no volume to control at that moment.
    const std::vector<Case> cases{
        {"enabled and free", StateBuilder(), true},
        {"disabled though free", StateBuilder().disabled(), false},
        {"keys taken", StateBuilder().volumeKeys(P::denied), false},
        {"keys not determined", StateBuilder().volumeKeys(P::notDetermined), false},
        {"unavailable mode",
         StateBuilder().noOutput().mode(ControlMode::unavailable(UnavailableReason::noOutputDevice)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaKeyTapActivationPolicy::shouldEnableTap(c.state), c.enable);
    }
}

}  // namespace
}  // namespace kelvane
