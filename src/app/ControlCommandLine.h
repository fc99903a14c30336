#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane {

// What `kelvane --volume-up | --volume-down | --toggle-mute | --toggle-panel`
// asks of the running instance.
enum class ControlCommand { volumeUp, volumeDown, toggleMute, togglePanel };

// The command an argument list names; none when it names no control command
// (the program then starts as usual).
[[nodiscard]] std::optional<ControlCommand> parseControlCommand(const std::vector<std::string>& arguments);

// The control interface's method for a command: "VolumeUp", ...
[[nodiscard]] const char* controlMethodName(ControlCommand command) noexcept;

// Sends the command to the running instance over the session bus: 0 when it
// was delivered, 1 with one line on standard error when no instance answers.
// Needs a QCoreApplication.
int sendControlCommand(ControlCommand command);

// For main: runs a control command named by argv and returns the exit status,
// or none when argv names none.
std::optional<int> runControlCommandLine(int argc, char** argv);

} // namespace kelvane
