/*
 * Checks how the program's argument list becomes a single request: start, send a control command,
 * print help or the version, or report a usage error. The table pairs argument lists with the
 * expected kind, command and error text, and the last test covers the version line.
 */
#include "app/CommandLineRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

using Kind = CommandLineRequest::Kind;

// Names a row in failure output; an empty list becomes "(none)" so that its trace is not blank.
std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text.empty() ? "(none)" : text;
}

TEST(CommandLineRequest, EachArgumentListAsksForOneThing) {
    struct Case {
        std::vector<std::string> arguments;
        Kind kind;
        // Compared just for rows of kind control, so the value in other rows has no meaning.
        ControlCommand command = ControlCommand::volumeUp;
        std::string error = {};
    };
    // Order and precedence matter: --help wins over a valid command but not over an unknown option
    // before it. An option such as -session takes the next argument as its value, so 1234abcd is
    // not reported as unexpected, while -session alone is an error.
    const std::vector<Case> cases{
        {{}, Kind::start},
        {{"--volume-up"}, Kind::control, ControlCommand::volumeUp},
        {{"--volume-down"}, Kind::control, ControlCommand::volumeDown},
        {{"--toggle-mute"}, Kind::control, ControlCommand::toggleMute},
        {{"--toggle-panel"}, Kind::control, ControlCommand::togglePanel},
        {{"--help"}, Kind::help},
        {{"-h"}, Kind::help},
        {{"--version"}, Kind::version},
        {{"--volume-up", "--help"}, Kind::help},
        // Qt's own options, as a session manager restarts a program, are Qt's to read.
        {{"-session", "1234abcd"}, Kind::start},
        {{"-platform", "xcb", "--toggle-panel"}, Kind::control, ControlCommand::togglePanel},
        {{"-reverse"}, Kind::start},
        // Usage errors: the first offending argument, in one line.
        {{"--bogus"}, Kind::usageError, {}, "kelvane: unknown option --bogus (kelvane --help lists them)"},
        {{"--VOLUME-UP"}, Kind::usageError, {}, "kelvane: unknown option --VOLUME-UP (kelvane --help lists them)"},
        {{"--bogus", "--help"}, Kind::usageError, {}, "kelvane: unknown option --bogus (kelvane --help lists them)"},
        {{"volume-up"},
         Kind::usageError,
         {},
         "kelvane: unexpected argument volume-up (kelvane --help lists the options)"},
        {{"--volume-up", "--volume-down"},
         Kind::usageError,
         {},
         "kelvane: one command at a time, not also --volume-down"},
        {{"-session"}, Kind::usageError, {}, "kelvane: option -session needs a value"},
    };
    for (const auto& c : cases) {
        const CommandLineRequest request = parseCommandLine(c.arguments);
        SCOPED_TRACE(joined(c.arguments));
        EXPECT_EQ(request.kind, c.kind);
        if (c.kind == Kind::control) {
            EXPECT_EQ(request.command, c.command);
        }
        // Rows without an error text expect an empty one, so a successful parse must leave no
        // message behind.
        EXPECT_EQ(request.error, c.error);
        EXPECT_EQ(request.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(CommandLineRequest, VersionLineNamesTheProgram) {
    EXPECT_TRUE(versionLine().starts_with("kelvane ")) << versionLine();
    // The size must exceed the prefix, so a version line with nothing after the name fails.
    EXPECT_GT(versionLine().size(), std::string("kelvane ").size());
}

}  // namespace
}  // namespace kelvane
