#pragma once

#include "app/ControlCommandLine.h"

#include <string>
#include <vector>

namespace kelvane {

// What the program's arguments ask for: start (or hand over to the running
// instance), one control command for the running instance, the usage text,
// the version, or nothing but a usage error (one line, exit status 2).
struct CommandLineRequest {
    enum class Kind { start, control, help, version, usageError };
    Kind kind = Kind::start;
    ControlCommand command = ControlCommand::volumeUp;  // for control
    std::string error;                                  // for usageError: the line to print

    friend bool operator==(const CommandLineRequest&, const CommandLineRequest&) = default;
};

// Reads the arguments after the program's name, left to right: the first
// option that is not ours nor one of Qt's own (-platform NAME, -session NAME
// and the like, which a session manager may pass) is a usage error, as is a
// second control command; --help and --version answer at once.
[[nodiscard]] CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments);

// `kelvane --version`: "kelvane 0.1.0".
[[nodiscard]] std::string versionLine();

}  // namespace kelvane
