#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/PrivatePulseServer.h"
#include "fixtures/SoftwarePath.h"
#include "platform/AudioHardware.h"
#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseSinkInputRequests.h"

namespace kelvane::testing {

using namespace std::chrono_literals;

// Polls `condition` until it holds or `timeout` passes; answers the last result.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The server's playing streams, as a client of its own sees them.
class StreamWatcher {
public:
    std::vector<platform::PulseSinkInputRecord> all() {
        std::vector<platform::PulseSinkInputRecord> inputs;
        platform::PulseSinkInputRequests(connection_).sinkInputs(inputs);
        return inputs;
    }
    std::vector<platform::PulseSinkInputRecord> on(std::uint32_t sink) {
        std::vector<platform::PulseSinkInputRecord> found;
        for (const auto& input : all()) {
            if (input.sink == sink) found.push_back(input);
        }
        return found;
    }
    std::size_t countOn(std::uint32_t sink) { return on(sink).size(); }

private:
    platform::PulseAudioConnection connection_{"Kelvane test watcher"};
};

// The sink names of `pactl list short sinks` that start with `prefix`.
inline std::vector<std::string> sinkNamesStartingWith(const PrivatePulseServer& server, const std::string& prefix) {
    std::vector<std::string> names;
    const std::string listing = server.pactl({"list", "short", "sinks"});
    std::size_t at = 0;
    while (at < listing.size()) {
        const std::size_t end = listing.find('\n', at);
        const std::string line = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            const std::string name = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return names;
}

// The state column of `pactl list short sinks` for `sink`.
inline std::string sinkState(const PrivatePulseServer& server, const std::string& sink) {
    std::stringstream rows(server.pactl({"list", "short", "sinks"}));
    for (std::string row; std::getline(rows, row);) {
        std::stringstream fields(row);
        std::string index, name, driver, format, state;
        std::getline(fields, index, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, driver, '\t');
        std::getline(fields, format, '\t');
        std::getline(fields, state, '\t');
        if (name == sink) return state;
    }
    return {};
}

inline std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// RMS of the loudest 50 ms (kLevelWindow) in the middle half of the stretch
// that carries sound, away from its edges (and from the few milliseconds a
// new stream may play on the device before the tap takes it).
inline double middleRms(const std::vector<float>& samples) {
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 0.01f) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first >= last) return 0.0;
    const std::size_t quarter = (last - first) / 4;
    return loudestWindowRms(std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(first + quarter),
                                               samples.begin() + static_cast<std::ptrdiff_t>(last - quarter)),
                            kLevelWindow);
}

}  // namespace kelvane::testing
