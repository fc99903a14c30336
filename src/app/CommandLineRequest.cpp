/*
 * Sorts the arguments into one request without acting on it. Qt's own options are stepped over, a
 * control command is remembered while reading goes on, and help, version or an error ends the
 * reading.
 */
#include "app/CommandLineRequest.h"

#include "app/KelvaneVersion.h"
#include "messages/MessageTable.h"

#include <array>
#include <string_view>

namespace kelvane {
namespace {

// QGuiApplication's own options, left for it to read.
constexpr std::array<std::string_view, 11> kQtOptionsWithValue{
    "-platform", "-platformpluginpath", "-platformtheme",   "-plugin",       "-display",    "-session",
    "-style",    "-stylesheet",         "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"};
constexpr std::array<std::string_view, 2> kQtFlags{"-reverse", "-nograb"};

// Compares whole arguments: "-platform=xcb" does not match "-platform" and ends as an unknown
// option.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view argument) {
    for (const auto name : names) {
        if (argument == name) return true;
    }
    return false;
}

CommandLineRequest usageError(MessageID id, std::string_view argument) {
    CommandLineRequest request;
    request.kind = CommandLineRequest::Kind::usageError;
    request.error = formatMessage(id, {argument});
    return request;
}

}  // namespace

CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Wins over a control command read earlier, but not over an earlier error, which has
        // already returned.
        if (argument == "--help" || argument == "-h") {
            return {CommandLineRequest::Kind::help, {}, {}};
        }
        if (argument == "--version") {
            return {CommandLineRequest::Kind::version, {}, {}};
        }
        if (among(kQtOptionsWithValue, argument)) {
            if (i + 1 == arguments.size()) return usageError(MessageID::commandLineMissingValue, argument);
            // The value is skipped unread, so in "-style --help" the second word is a style name
            // and not a request for help.
            ++i;
            continue;
        }
        if (among(kQtFlags, argument)) continue;
        if (const auto command = parseControlCommand({argument})) {
            // Repeating the same command is refused too: "--volume-up --volume-up" is an error,
            // not two steps.
            if (request.kind == CommandLineRequest::Kind::control) {
                return usageError(MessageID::commandLineOneCommand, argument);
            }
            request.kind = CommandLineRequest::Kind::control;
            request.command = *command;
            continue;
        }
        return usageError(argument.starts_with('-') ? MessageID::commandLineUnknownOption
                                                    : MessageID::commandLineUnexpectedArgument,
                          argument);
    }
    // With no arguments, or only Qt's, the kind is still start.
    return request;
}

std::string versionLine() { return std::string("kelvane ") + kelvaneVersion(); }

}  // namespace kelvane
