// Figures of the bridge against the private daemon: the delay it adds and
// the CPU time it takes while a tone plays. They are printed for the record;
// only bounds that a working bridge keeps on a loaded machine are asserted.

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
#include "fixtures/FreshBridgeSession.h"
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

// As the program's audio connection: a reply slow on a loaded machine does
// not drop the context, and with it the bridge and the recordings.
platform::PulseAudioConnection::Timing audioTiming() {
    platform::PulseAudioConnection::Timing timing;
    timing.dropOnTimeout = false;
    return timing;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(PulseBridgeFigures, DelayAndCostWhileATonePlays) {
    PrivatePulseServer server;
    platform::PulseAudioConnection connection("Kelvane figures", audioTiming());
    platform::PulseAudioTaps taps(connection, static_cast<std::uint32_t>(getpid()));
    std::uint32_t id = 0;
    platform::PulseTapRequest request;
    request.deviceSinkName = PrivatePulseServer::kHdmiMonitor;
    ASSERT_EQ(taps.create(request, id), 0);
    const auto tap = *taps.tap(id);
    platform::PulseAudioBridge bridge(
        connection, 1,
        {tap.monitorSourceName, tap.sinkName, tap.deviceSinkName, tap.rate, tap.channels, tap.channelMap});
    bridge.setIOProc(&copyThrough, nullptr);
    ASSERT_EQ(bridge.start(), 0);
    std::this_thread::sleep_for(3s);  // past the settling of the rate control

    // Delay: the tone's onset on the tap's monitor (where the device would
    // have rendered it) against its onset on the device's monitor.
    // A round whose tone one recording missed is played again, a few times
    // at most: the test server's null sinks can hold a rendering back for a
    // second or two. A bridge that carries nothing misses every round.
    std::vector<double> delays;
    int missed = 0;
    while (delays.size() < 5 && missed < 5) {
        OnsetRecorder atTap(connection, tap.monitorSourceName, 0.05f);
        OnsetRecorder atDevice(connection, std::string(PrivatePulseServer::kHdmiMonitor) + ".monitor", 0.05f);
        // A loaded machine can take seconds to start a recording.
        ASSERT_TRUE(eventually([&] { return atTap.flowing() && atDevice.flowing(); }, 10s));
        server.playTone(tap.sinkName, {.frequencyHz = 1000.0, .seconds = 0.2, .amplitude = 0.5});
        if (!eventually([&] { return atTap.onsetMicroseconds() && atDevice.onsetMicroseconds(); })) {
            ++missed;
            std::cout << "tone not heard on the " << (atTap.onsetMicroseconds() ? "device's" : "tap's")
                      << " monitor; playback fill " << bridge.statistics().playbackFillMicroseconds << " us, "
                      << bridge.statistics().framesDropped << " frames dropped so far\n";
            continue;
        }
        delays.push_back((*atDevice.onsetMicroseconds() - *atTap.onsetMicroseconds()) / 1000.0);
    }
    ASSERT_GE(delays.size(), 3u) << missed << " tones missed";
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
    EXPECT_LT(median, 500.0);
    EXPECT_LT(cpu / wall, 0.5);
    EXPECT_LT(droppedShare, 0.5);
    bridge.stop();
    EXPECT_EQ(taps.destroy(id), 0);
}

// Fresh sessions keep the tone playing on the device. Their losses are
// counted by bench/kelvane_bridge_sessions_bench.cpp; here only what no
// loaded machine excuses: a session never heard, or silent for half of it.
TEST(PulseBridgeFigures, FreshSessionsKeepPlaying) {
    PrivatePulseServer server;
    platform::PulseAudioConnection connection("Kelvane figures", audioTiming());
    platform::PulseAudioTaps taps(connection, static_cast<std::uint32_t>(getpid()));
    struct Case {
        const char* name;
        bool toneFirst;  // the stream plays before the tap is made, else it starts on the running bridge
    };
    constexpr int kSessions = 5;
    for (const Case& scenario :
         {Case{"stream moved as the tap is made", true}, Case{"new stream moved onto a running bridge", false}}) {
        SCOPED_TRACE(scenario.name);
        for (int session = 0; session < kSessions; ++session) {
            const auto losses = runFreshBridgeSession(server, connection, taps, PrivatePulseServer::kHdmiMonitor,
                                                      scenario.toneFirst, 2s);
            EXPECT_TRUE(losses.heard) << "session " << session;
            EXPECT_LT(losses.silentShare, 0.5) << "session " << session;
            std::cout << scenario.name << ", session " << session << ": first second " << losses.warmUp
                      << "; after it " << losses.steady << "\n";
        }
    }
}

}  // namespace
}  // namespace kelvane::testing
