/*
 * Checks that exactly one known option yields a control command, and that an empty list, two
 * commands or a different spelling yields none. It also checks the method name for one command.
 */
#include "app/ControlCommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(ControlCommandLine, ParsesTheFourCommandsAndNothingElse) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<ControlCommand> command;
    };
    const std::vector<Case> cases{
        {{"--volume-up"}, ControlCommand::volumeUp},
        {{"--volume-down"}, ControlCommand::volumeDown},
        {{"--toggle-mute"}, ControlCommand::toggleMute},
        {{"--toggle-panel"}, ControlCommand::togglePanel},
        {{}, std::nullopt},
        {{"--volume-up", "--volume-down"}, std::nullopt},
        {{"--volume"}, std::nullopt},
        {{"volume-up"}, std::nullopt},
        {{"--VOLUME-UP"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Calling front() on an empty vector is undefined, so the row without arguments needs its
        // own label.
        EXPECT_EQ(parseControlCommand(c.arguments), c.command) << (c.arguments.empty() ? "" : c.arguments.front());
    }
    // Compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(controlMethodName(ControlCommand::togglePanel), "TogglePanel");
}

}  // namespace
}  // namespace kelvane
