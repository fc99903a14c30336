#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane {

// What a software volume session carries its audio through on this server.
enum class SoftwarePathFact {
    pulseBridge,             // a record and a playback stream over the pulse protocol
    pipeWireGraph,           // a filter node in PipeWire's graph
    pulseBridgeOtherDaemon,  // PipeWire's pulse server, but libpipewire reaches another daemon or none
    pulseBridgeNoLibrary,    // PipeWire's pulse server, but libpipewire-0.3 is not installed
};

// What the report says about the machine, gathered by SystemFactsGatherer.
struct SystemFacts {
    struct I2CNode {
        std::string path;  // "/dev/i2c-3"
        bool readable = false;
        bool operator==(const I2CNode&) const = default;
    };
    struct Monitor {
        std::string name;       // the name the monitor gives itself; may be empty
        std::string connector;  // "card0-HDMI-A-1"
        bool operator==(const Monitor&) const = default;
    };

    std::string version;
    // None when the server could not be reached.
    std::optional<std::string> soundServerName;
    std::string soundServerVersion;
    // None when the server could not be reached.
    std::optional<SoftwarePathFact> softwarePath;
    std::string sessionType;  // "x11", "wayland", "tty"; empty when unknown
    std::string desktop;      // $XDG_CURRENT_DESKTOP; empty when unknown
    bool i2cDevLoaded = false;
    std::vector<I2CNode> i2cNodes;  // in numeric order
    std::vector<Monitor> monitors;  // external and built-in, in connector order
    std::optional<bool> startAtLogin;

    bool operator==(const SystemFacts&) const = default;
};

// The System block: a header and one line per fact.
[[nodiscard]] std::string systemReport(const SystemFacts& facts);

// The report with the System block after a blank line. Where no /dev/i2c-*
// exists, the DDC/CI line of the diagnostics says so instead of blaming the
// display, which was never asked.
[[nodiscard]] std::string reportWithSystem(const std::string& report, const SystemFacts& facts);

}  // namespace kelvane
