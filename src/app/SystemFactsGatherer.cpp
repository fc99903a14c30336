/*
 * Probes the machine step by step and returns the answers as one plain value, keeping nothing
 * between calls. The sound server is identified first, because the software path probe needs that
 * identity and is skipped without it. The session, the I2C nodes, the monitors and the login
 * setting follow, whether or not a server answered. What cannot be found stays empty or false, and
 * the wording is left to the report.
 */
#include "app/SystemFactsGatherer.h"

#include "app/KelvaneVersion.h"
#include "app/StartAtLogin.h"
#include "platform/linux/LinuxDisplayList.h"
#include "platform/linux/SoftwarePathProbe.h"
#include "platform/linux/SoundServerIdentity.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kelvane {
namespace {

// getenv returns null for an unset variable, and a string must not be built from null. Unset and
// empty variables therefore look the same to the callers.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string sessionType() {
    const std::string declared = environmentValue("XDG_SESSION_TYPE");
    if (!declared.empty()) return declared;
    // Tested before DISPLAY because a Wayland session commonly sets both, the second one for
    // Xwayland; the other order would report it as x11.
    if (!environmentValue("WAYLAND_DISPLAY").empty()) return "wayland";
    if (!environmentValue("DISPLAY").empty()) return "x11";
    return "";
}

// /dev/i2c-N in numeric order, each with whether this process may use it (DDC/CI writes and reads).
std::vector<SystemFacts::I2CNode> i2cNodes() {
    std::vector<std::pair<long, std::string>> found;
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        // The size test drops a bare "i2c-", which the digit check below would accept, since
        // all_of is true for an empty range.
        if (name.rfind("i2c-", 0) != 0 || name.size() == 4) continue;
        const std::string number = name.substr(4);
        if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        found.emplace_back(std::strtol(number.c_str(), nullptr, 10), entry.path().string());
    }
    // The pairs sort by number first, so i2c-2 comes before i2c-10; sorting the paths as text
    // would reverse them.
    std::sort(found.begin(), found.end());
    std::vector<SystemFacts::I2CNode> nodes;
    for (const auto& [number, path] : found) {
        nodes.push_back({path, ::access(path.c_str(), R_OK | W_OK) == 0});
    }
    return nodes;
}

}  // namespace

SystemFacts gatherSystemFacts() {
    SystemFacts facts;
    facts.version = kelvaneVersion();
    if (const auto server = platform::querySoundServerIdentity(std::chrono::seconds(1))) {
        facts.soundServerName = server->name;
        facts.soundServerVersion = server->version;
        switch (platform::probeSoftwarePath(*server, std::chrono::milliseconds(500))) {
        case platform::SoftwarePathProbeResult::pulseBridge:
            facts.softwarePath = SoftwarePathFact::pulseBridge;
            break;
        case platform::SoftwarePathProbeResult::pipeWireGraph:
            facts.softwarePath = SoftwarePathFact::pipeWireGraph;
            break;
        case platform::SoftwarePathProbeResult::pulseBridgeOtherDaemon:
            facts.softwarePath = SoftwarePathFact::pulseBridgeOtherDaemon;
            break;
        case platform::SoftwarePathProbeResult::pulseBridgeNoLibrary:
            facts.softwarePath = SoftwarePathFact::pulseBridgeNoLibrary;
            break;
        }
    }
    facts.sessionType = sessionType();
    facts.desktop = environmentValue("XDG_CURRENT_DESKTOP");
    std::error_code error;
    // The class appears once the module is loaded (or built in).
    facts.i2cDevLoaded = std::filesystem::exists("/sys/class/i2c-dev", error);
    facts.i2cNodes = i2cNodes();
    platform::LinuxDisplayList displays;
    for (const auto& display : displays.onlineDisplays()) {
        facts.monitors.push_back({display.monitorName, display.name});
    }
    facts.startAtLogin = StartAtLogin(StartAtLogin::currentPlaces(), {}).enabled();
    return facts;
}

}  // namespace kelvane
