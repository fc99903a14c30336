// Figures of the bridge against the private daemon: the delay it adds and
// the CPU time it takes while a tone plays. They are printed for the record;
// only generous bounds are asserted, so a loaded machine does not fail them.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <ostream>
#include <vector>

#include "OnsetRecorder.h"
#include "TapTestSupport.h"
#include "platform/linux/PulseAudioBridge.h"
#include "platform/linux/PulseAudioTaps.h"

namespace kelvane::testing {
namespace {

using platform::AudioBufferList;
using platform::AudioObjectID;
using platform::AudioStatus;
using platform::AudioTimeStamp;

AudioStatus copyThrough(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* input, const AudioTimeStamp*,
                        AudioBufferList* output, const AudioTimeStamp*, void*) {
    std::memcpy(output->mBuffers[0].mData, input->mBuffers[0].mData,
                std::min(input->mBuffers[0].mDataByteSize, output->mBuffers[0].mDataByteSize));
    return 0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(PulseBridgeFigures, DelayAndCostWhileATonePlays) {
    PrivatePulseServer server;
    platform::PulseAudioConnection connection("Kelvane figures");
    platform::PulseAudioTaps taps(connection, static_cast<std::uint32_t>(getpid()));
    std::uint32_t id = 0;
    platform::PulseTapRequest request;
    request.deviceSinkName = PrivatePulseServer::kHdmiMonitor;
    ASSERT_EQ(taps.create(request, id), 0);
    const auto tap = *taps.tap(id);
    platform::PulseAudioBridge bridge(connection, 1,
                                      {tap.monitorSourceName, tap.sinkName, tap.deviceSinkName, tap.rate,
                                       tap.channels, tap.channelMap});
    bridge.setIOProc(&copyThrough, nullptr);
    ASSERT_EQ(bridge.start(), 0);
    std::this_thread::sleep_for(3s);  // past the settling of the rate control

    // Delay: the tone's onset on the tap's monitor (where the device would
    // have rendered it) against its onset on the device's monitor.
    std::vector<double> delays;
    for (int round = 0; round < 5; ++round) {
        OnsetRecorder atTap(connection, tap.monitorSourceName, 0.05f);
        OnsetRecorder atDevice(connection, std::string(PrivatePulseServer::kHdmiMonitor) + ".monitor", 0.05f);
        ASSERT_TRUE(eventually([&] { return atTap.flowing() && atDevice.flowing(); }));
        server.playTone(tap.sinkName, {.frequencyHz = 1000.0, .seconds = 0.2, .amplitude = 0.5});
        ASSERT_TRUE(eventually([&] { return atTap.onsetMicroseconds() && atDevice.onsetMicroseconds(); }));
        delays.push_back((*atDevice.onsetMicroseconds() - *atTap.onsetMicroseconds()) / 1000.0);
    }
    std::sort(delays.begin(), delays.end());
    const double median = delays[delays.size() / 2];

    // Cost: our process's CPU time over a few seconds of a tone through the bridge.
    const auto before = bridge.statistics();
    auto player = server.startTone(tap.sinkName, {.frequencyHz = 440.0, .seconds = 10.0, .amplitude = 0.5});
    std::this_thread::sleep_for(500ms);
    const auto playing = bridge.statistics();
    const double cpuStart = cpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const auto after = bridge.statistics();
    const double droppedShare = static_cast<double>(after.framesDropped - playing.framesDropped) /
                                static_cast<double>(std::max(1u, after.framesRecorded - playing.framesRecorded));

    std::cout << "bridge delay, tap monitor to device monitor: median " << median << " ms (min " << delays.front()
              << ", max " << delays.back() << ")\n"
              << "bridge CPU while a tone plays: " << 100.0 * cpu / wall << " % of one core (" << cpu * 1000.0
              << " ms in " << wall << " s)\n"
              << "callbacks " << after.callbacks - playing.callbacks << ", frames recorded "
              << after.framesRecorded - playing.framesRecorded << ", dropped "
              << after.framesDropped - playing.framesDropped << " (since start " << after.framesDropped
              << ", before the tone " << before.framesDropped << "), playback rate " << after.playbackRate
              << " Hz, playback fill " << after.playbackFillMicroseconds << " us\n";
    ::testing::Test::RecordProperty("delay_ms", std::to_string(median));
    ::testing::Test::RecordProperty("cpu_percent", std::to_string(100.0 * cpu / wall));

    EXPECT_GT(median, 0.0);
    EXPECT_LT(median, 100.0);
    EXPECT_LT(cpu / wall, 0.25);
    EXPECT_LT(droppedShare, 0.05);
    bridge.stop();
    EXPECT_EQ(taps.destroy(id), 0);
}

// Fragments lost on the way through fresh sessions, counted apart for the
// first second, where the path grows, and for the steady state after. Each is
// a click: what the bridge could not play (no room under the ceiling), holes
// in its recording, underflows of its playback, and silent stretches heard on
// the device after the bridge's first output.
struct LossCounts {
    std::uint32_t dropped = 0, missing = 0, underflows = 0, gapsHeard = 0;
    bool operator==(const LossCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LossCounts& counts) {
    return out << "dropped " << counts.dropped << " frames, missing " << counts.missing << ", underflows "
               << counts.underflows << ", gaps heard " << counts.gapsHeard;
}

// Silent stretches of at least 5 ms in a recording of a steady tone, after
// the first sound, by the second they end at.
std::vector<double> gapsIn(const std::vector<float>& samples) {
    constexpr std::size_t kBlock = 240 * 2;  // 5 ms of stereo
    std::vector<double> gaps;
    bool sounded = false;
    std::size_t run = 0;
    for (std::size_t block = 0; block * kBlock + kBlock <= samples.size(); ++block) {
        float peak = 0.0f;
        for (std::size_t i = block * kBlock; i < block * kBlock + kBlock; ++i) peak = std::max(peak, std::fabs(samples[i]));
        if (peak < 0.02f) {
            ++run;
            continue;
        }
        if (sounded && run > 0) gaps.push_back(static_cast<double>(block) * 0.005);
        sounded = true;
        run = 0;
    }
    return gaps;
}

TEST(PulseBridgeFigures, FreshSessionsLoseNoFragment) {
    PrivatePulseServer server;
    platform::PulseAudioConnection connection("Kelvane figures");
    platform::PulseAudioTaps taps(connection, static_cast<std::uint32_t>(getpid()));
    const Tone tone{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.5};
    const std::string device = PrivatePulseServer::kHdmiMonitor;

    struct Case {
        const char* name;
        bool toneFirst;  // the stream plays before the tap is made, else it starts on the running bridge
    };
    constexpr int kSessions = 4;
    constexpr auto kSession = 3s;
    for (const Case& scenario : {Case{"stream moved as the tap is made", true},
                                 Case{"new stream moved onto a running bridge", false}}) {
        SCOPED_TRACE(scenario.name);
        LossCounts warmUp, steady;
        for (int session = 0; session < kSessions; ++session) {
            std::unique_ptr<BackgroundProcess> player;
            if (scenario.toneFirst) {
                player = server.startTone(device, tone);
                ASSERT_TRUE(eventually([&] { return !server.pactl({"list", "short", "sink-inputs"}).empty(); }));
                std::this_thread::sleep_for(300ms);
            }
            std::uint32_t id = 0;
            std::chrono::steady_clock::time_point started;
            const auto heard = server.recordMonitor(device, [&] {
                platform::PulseTapRequest request;
                request.deviceSinkName = device;
                ASSERT_EQ(taps.create(request, id), 0);
                const auto tap = *taps.tap(id);
                platform::PulseAudioBridge bridge(connection, 1,
                                                  {tap.monitorSourceName, tap.sinkName, tap.deviceSinkName,
                                                   tap.rate, tap.channels, tap.channelMap});
                bridge.setIOProc(&copyThrough, nullptr);
                ASSERT_EQ(bridge.start(), 0);
                started = std::chrono::steady_clock::now();
                if (!scenario.toneFirst) {
                    std::this_thread::sleep_for(300ms);
                    player = server.startTone(device, tone);
                    started = std::chrono::steady_clock::now();
                }
                auto last = bridge.statistics();
                while (std::chrono::steady_clock::now() - started < kSession) {
                    std::this_thread::sleep_for(5ms);
                    const auto now = bridge.statistics();
                    const double since =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    LossCounts& bucket = since < 1.0 ? warmUp : steady;
                    const LossCounts step{now.framesDropped - last.framesDropped, now.framesMissing - last.framesMissing,
                                          now.underflows - last.underflows, 0};
                    bucket.dropped += step.dropped;
                    bucket.missing += step.missing;
                    bucket.underflows += step.underflows;
                    if (!(step == LossCounts{})) {
                        std::cout << scenario.name << ", session " << session << " at " << since << " s: " << step
                                  << ", fill " << now.playbackFillMicroseconds << " us\n";
                    }
                    last = now;
                }
                bridge.stop();
            }, 0ms);
            EXPECT_EQ(taps.destroy(id), 0);
            player->stop(SIGTERM);
            // The first gap heard is the move, where the path grows.
            const auto gaps = gapsIn(heard);
            for (std::size_t gap = 0; gap < gaps.size(); ++gap) {
                std::cout << scenario.name << ", session " << session << ": gap heard ending at " << gaps[gap]
                          << " s of the recording\n";
                if (gap > 0) (gaps[gap] - gaps[0] < 1.0 ? warmUp : steady).gapsHeard += 1;
            }
        }
        std::cout << scenario.name << ", " << kSessions << " sessions of " << std::chrono::seconds(kSession).count()
                  << " s: first second " << warmUp << "; after it " << steady << "\n";
        // Generous, for a loaded machine: a fragment is 480 frames.
        EXPECT_LE(warmUp.dropped + warmUp.missing, 2u * 480u);
        EXPECT_LE(warmUp.underflows + warmUp.gapsHeard, 2u);
        EXPECT_LE(steady.dropped + steady.missing, 480u);
        EXPECT_LE(steady.underflows + steady.gapsHeard, 1u);
    }
}

}  // namespace
}  // namespace kelvane::testing
