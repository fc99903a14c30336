#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/ProgramUnderTest.h"
#include "fixtures/Tone.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;
constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// `pactl list short` rows: the first field is the index; sink inputs name their sink second.
std::vector<std::vector<std::string>> shortRows(const PrivatePulseServer& server, const char* what) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(server.pactl({"list", "short", what}));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
        if (fields.size() >= 2) rows.push_back(std::move(fields));
    }
    return rows;
}

std::optional<std::string> tapSinkIndex(const PrivatePulseServer& server) {
    for (const auto& row : shortRows(server, "sinks")) {
        if (row[1].rfind("kelvane_tap_", 0) == 0) return row[0];
    }
    return std::nullopt;
}

int streamsOn(const PrivatePulseServer& server, const std::string& sinkIndex) {
    int count = 0;
    for (const auto& row : shortRows(server, "sink-inputs")) count += row[1] == sinkIndex ? 1 : 0;
    return count;
}

// The whole program, from its start at the level the desktop left on the
// monitor to a SIGKILL that leaves the hand-back to its guard: the tone
// heard on the monitor keeps its loudness (within 0.5 dB) both ways.
TEST(ProgramOnTheDesktop, TheLoudnessHoldsFromTheStartToAKill) {
    ProgramUnderTest program(hdmi);
    program.server.setSinkVolume(hdmi, "40%");
    auto tone = program.server.startTone(hdmi, Tone{.frequencyHz = 440, .seconds = 60, .amplitude = 0.5});
    const std::string device = std::to_string(program.server.sinkIndex(hdmi));
    // The first quarter of a recording is left out: a change just made may still be on its way.
    const auto heard = [&] {
        const auto samples = program.server.recordMonitor(
            hdmi, [] { std::this_thread::sleep_for(800ms); }, 0ms);
        const std::size_t quarter = samples.size() / 8 * 2;
        return loudestWindowRms(
            std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(quarter), samples.end()), kLevelWindow);
    };
    const auto report = [](const char* change, double before, double after) {
        std::printf("%-50s RMS %.5f before, %.5f after (%+.2f dB)\n", change, before, after,
                    decibels(after / before));
    };

    const double direct = heard();
    EXPECT_NEAR(direct, 0.5 / std::sqrt(2.0) * amplitudeAtVolume(0.4), 0.03 * direct) << "the device at 40 %";

    program.start();
    ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
    // The tone on the tap, the bridge's stream alone on the device.
    ASSERT_TRUE(program.waitFor([&] {
        const auto tap = tapSinkIndex(program.server);
        return tap && streamsOn(program.server, *tap) == 1 && streamsOn(program.server, device) == 1;
    })) << program.server.pactl({"list", "short", "sink-inputs"});
    const double through = heard();
    EXPECT_NEAR(decibels(through / direct), 0.0, 0.5) << "RMS " << direct << " before the start, " << through;
    report("the program starts (the device at 40 %)", direct, through);

    ASSERT_EQ(kill(program.pid(), SIGKILL), 0);
    ASSERT_TRUE(
        program.waitFor([&] { return !tapSinkIndex(program.server) && streamsOn(program.server, device) == 1; }, 15s))
        << program.server.pactl({"list", "short", "sinks"}) << program.server.pactl({"list", "short", "sink-inputs"});
    EXPECT_NEAR(program.sinkPercent(hdmi), 40.0, 1.0) << "the level left on the device";
    const double after = heard();
    EXPECT_NEAR(decibels(after / through), 0.0, 0.5) << "RMS " << through << " through the tap, " << after;
    report("the program is killed (SIGKILL), the guard hands back", through, after);
}

}  // namespace
}  // namespace kelvane::testing
