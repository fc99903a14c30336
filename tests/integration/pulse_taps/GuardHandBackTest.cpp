#include <gtest/gtest.h>
#include <pulse/volume.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TapTestSupport.h"

namespace kelvane::testing {
namespace {

constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;

double decibels(double ratio) { return 20.0 * std::log10(ratio); }
double sliderOf(const PrivatePulseServer& server, const std::string& sink) {
    std::uint32_t loudest = 0;
    for (const std::uint32_t volume : server.sinkVolumes(sink)) loudest = std::max(loudest, volume);
    return static_cast<double>(loudest) / PA_VOLUME_NORM;
}
double heardRms(const PrivatePulseServer& server) {
    const auto samples = server.recordMonitor(
        hdmi, [] { std::this_thread::sleep_for(600ms); }, 0ms);
    return loudestWindowRms(samples, kLevelWindow);
}

// A program killed while its bridge plays (SIGKILL: nothing of it runs
// again) leaves the hand-back to its guard, which knows the level from the
// server alone: the tap sink's volume goes onto the device before the stream
// does, so the loudness heard does not jump, also when the desktop moved the
// level after the program stopped answering.
TEST(GuardHandBack, TheDeviceTakesTheTapSinksLevelBeforeTheStreamsReturn) {
    struct Case {
        const char* label;
        const char* movedTo;  // the desktop's slider on the tap sink after the owner stopped; null for none
        double level;         // heard after the hand-back
    };
    const Case cases[] = {
        {"the level the program left", nullptr, 0.4},
        {"the desktop moved the level once the program hung", "25%", 0.25},
    };
    PrivatePulseServer server;
    server.setSinkVolume(hdmi, "40%");
    const Tone tone{.frequencyHz = 440.0, .seconds = 60.0, .amplitude = 0.4};
    auto player = server.startTone(hdmi, tone);
    const double unprocessed = tone.amplitude / std::sqrt(2.0);
    int holders = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const double before = heardRms(server);
        EXPECT_NEAR(before / unprocessed, amplitudeAtVolume(0.4), 0.03 * amplitudeAtVolume(0.4));

        const auto report = server.folder() / ("bridged-holder-" + std::to_string(++holders));
        setenv("KELVANE_TEST_HOLD_TAP_ON", hdmi, 1);
        setenv("KELVANE_TEST_HOLD_TAP_GUARDED", "1", 1);
        setenv("KELVANE_TEST_HOLD_TAP_BRIDGED", "1", 1);
        setenv("KELVANE_TEST_HOLD_TAP_REPORT", report.c_str(), 1);
        BackgroundProcess holder({"/proc/self/exe"}, (server.folder() / "bridged-holder.log").string());
        for (const char* name : {"KELVANE_TEST_HOLD_TAP_ON", "KELVANE_TEST_HOLD_TAP_GUARDED",
                                 "KELVANE_TEST_HOLD_TAP_BRIDGED", "KELVANE_TEST_HOLD_TAP_REPORT"}) {
            unsetenv(name);
        }
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(report); }, 10s)) << holder.running();
        const auto taps = sinkNamesStartingWith(server, "kelvane_tap_");
        ASSERT_EQ(taps.size(), 1u);
        const std::uint32_t tapIndex = server.sinkIndex(taps.front());
        StreamWatcher watcher;
        ASSERT_TRUE(eventually([&] { return watcher.countOn(tapIndex) == 1; }));
        const double through = heardRms(server);
        EXPECT_NEAR(decibels(through / before), 0.0, 0.5) << "the tap at the device's level, undone on the bridge";

        if (c.movedTo != nullptr) {
            kill(holder.pid(), SIGSTOP);
            server.setSinkVolume(taps.front(), c.movedTo);
        }
        holder.stop(SIGKILL);
        ASSERT_TRUE(eventually([&] { return sinkNamesStartingWith(server, "kelvane_tap_").empty(); }, 10s));
        ASSERT_TRUE(eventually([&] { return watcher.countOn(server.sinkIndex(hdmi)) == 1; }));
        EXPECT_NEAR(sliderOf(server, hdmi), c.level, 0.01);
        const double after = heardRms(server);
        EXPECT_NEAR(after / unprocessed, amplitudeAtVolume(c.level), 0.03 * amplitudeAtVolume(c.level));
        std::printf("%-50s RMS %.5f before, %.5f through the tap, %.5f after the guard (%+.2f dB)\n", c.label, before,
                    through, after, decibels(after / through));
        server.setSinkVolume(hdmi, "40%");
    }
    player->stop(SIGTERM);
}

}  // namespace
}  // namespace kelvane::testing
