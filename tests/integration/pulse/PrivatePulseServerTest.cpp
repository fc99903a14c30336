/*
 * Checks the server fixture that the other integration tests rely on: its sinks and default, its
 * effect on the environment, its stop and start, and its audio path. Constructing the fixture
 * points PULSE_SERVER at a daemon of its own, and destroying it puts the old value back and ends
 * the daemon.
 */
#include "fixtures/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace kelvane::testing {
namespace {

TEST(PrivatePulseServer, ServesTheStandardSinksWithTheHdmiMonitorAsDefault) {
    PrivatePulseServer server;
    EXPECT_EQ(std::getenv("PULSE_SERVER"), server.address());
    EXPECT_EQ(server.defaultSink(), PrivatePulseServer::kHdmiMonitor);
    // In their order; PulseAudio counts from 0, PipeWire's indices are object serials.
    const auto sinks = PrivatePulseServer::standardSinks();
    for (std::size_t i = 0; i < sinks.size(); ++i) {
        if (server.onPipeWire()) {
            if (i > 0) {
                EXPECT_GT(server.sinkIndex(sinks[i].name), server.sinkIndex(sinks[i - 1].name)) << sinks[i].name;
            }
        } else {
            EXPECT_EQ(server.sinkIndex(sinks[i].name), i) << sinks[i].name;
        }
    }
    const std::string listing = server.pactl({"list", "sinks"});
    EXPECT_NE(listing.find("device.bus = \"bluetooth\""), std::string::npos);
    EXPECT_NE(listing.find("Description: Test USB Headset"), std::string::npos);
}

TEST(PrivatePulseServer, RestoresTheEnvironmentAndStopsTheDaemon) {
    const char* before = std::getenv("PULSE_SERVER");
    // The text is copied because the pointer from getenv may go stale once the fixture changes the
    // variable.
    const std::string saved = before ? before : "";
    std::string address;
    {
        PrivatePulseServer server;
        address = server.address();
        server.stop();
        EXPECT_FALSE(server.running());
        // The address is passed explicitly, so these probes don't depend on PULSE_SERVER and still
        // work after the fixture is gone.
        EXPECT_FALSE(runCommand({"pactl", "--server=" + address, "info"}).succeeded());
        server.start();
        EXPECT_TRUE(runCommand({"pactl", "--server=" + address, "info"}).succeeded());
    }
    const char* after = std::getenv("PULSE_SERVER");
    // An unset variable and an empty one compare as equal here.
    EXPECT_EQ(after ? after : "", saved);
    EXPECT_FALSE(runCommand({"pactl", "--server=" + address, "info"}).succeeded());
}

TEST(PrivatePulseServer, ToneReachesTheMonitorScaledByTheSinkVolume) {
    PrivatePulseServer server;
    const Tone tone{.frequencyHz = 1000.0, .seconds = 0.5, .amplitude = 0.5};
    // The RMS of a sine is its peak divided by the square root of two: 0.5 / 1.414 = 0.354.
    const double expected = tone.amplitude / std::sqrt(2.0);

    const auto full = server.recordMonitor(PrivatePulseServer::kBuiltInSpeakers,
                                           [&] { server.playTone(PrivatePulseServer::kBuiltInSpeakers, tone); });
    EXPECT_NEAR(loudestWindowRms(full, kLevelWindow), expected, 0.02);

    server.setSinkVolume(PrivatePulseServer::kBuiltInSpeakers, "32768");  // -18 dB cubic: 0.125 linear
    const auto quiet = server.recordMonitor(PrivatePulseServer::kBuiltInSpeakers,
                                            [&] { server.playTone(PrivatePulseServer::kBuiltInSpeakers, tone); });
    // Half of 65536 is 0.5, and 0.5 cubed is 0.125, so about 0.044 is expected. The tolerance is
    // tighter than above because the level itself is so small.
    EXPECT_NEAR(loudestWindowRms(quiet, kLevelWindow), expected * 0.125, 0.01);
}

}  // namespace
}  // namespace kelvane::testing
