#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {

// What `kelvane --volume-up | --volume-down | --toggle-mute | --toggle-panel`
// asks of the running instance.
enum class ControlCommand { volumeUp, volumeDown, toggleMute, togglePanel };

// The command an argument list of exactly one control command names; none
// otherwise (parseCommandLine reads the whole command line).
[[nodiscard]] std::optional<ControlCommand> parseControlCommand(const std::vector<std::string>& arguments);

// The control interface's method for a command: "VolumeUp", ...
[[nodiscard]] const char* controlMethodName(ControlCommand command) noexcept;

// Sends the command to the running instance over the session bus with a
// deadline: 0 when it was carried out, 1 with one line on standard error when
// no instance runs or the running one does not answer in time (it then drops
// the command). Needs a QCoreApplication.
int sendControlCommand(ControlCommand command);

// The clock a command's deadline is on: milliseconds of the system's
// monotonic clock, the same for every process on the machine.
[[nodiscard]] std::int64_t controlClockMilliseconds();

// For main: answers --help, --version, a usage error or a control command
// named by argv and returns the exit status, without starting or contacting
// an instance for the first three; none when argv asks to start.
std::optional<int> runControlCommandLine(int argc, char** argv);

}  // namespace kelvane
