// The software volume session on PipeWire's own graph: a filter node linked
// between the tap sink and the device, chosen because our PipeWire connection
// reaches the daemon behind the pulse server. On PulseAudio there is no graph
// and these tests skip; the other binaries test the bridge there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/Subprocess.h"
#include "integration/pulse_taps/TapTestSupport.h"
#include "native/KVAudioHardware.h"
#include "native/KVSoftwareVolumeSessionLifecycle.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseSourceOutputRequests.h"

namespace kelvane::testing {
namespace {

using Path = platform::PulseAudioHardware::SoftwarePath;
using Clock = std::chrono::steady_clock;

constexpr const char* kHdmi = PrivatePulseServer::kHdmiMonitor;
// -60 dBFS.
constexpr float kInaudible = 0.001f;

double rmsOfTone(const Tone& tone) { return tone.amplitude / std::sqrt(2.0); }

// Frames in the longest run of silence (every sample of the frame below
// -60 dBFS) between the first and the last sound of `samples` (stereo).
std::size_t longestInnerSilence(const std::vector<float>& samples) {
    const std::size_t frames = samples.size() / 2;
    const auto audible = [&](std::size_t frame) {
        return std::fabs(samples[2 * frame]) > kInaudible || std::fabs(samples[2 * frame + 1]) > kInaudible;
    };
    std::size_t first = 0;
    while (first < frames && !audible(first)) ++first;
    std::size_t last = frames;
    while (last > first && !audible(last - 1)) --last;
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t frame = first; frame < last; ++frame) {
        run = audible(frame) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// Starts `tone` on the server's default output, as most programs play.
std::unique_ptr<BackgroundProcess> startToDefault(const PrivatePulseServer& server, const Tone& tone,
                                                  const std::string& stem) {
    const auto samples = toneSamples(tone);
    const auto file = server.folder() / (stem + ".raw");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    return std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"pacat", "--playback", "--server=" + server.address(), "--raw", "--format=float32le",
                                 "--rate=48000", "--channels=2", "--latency-msec=10", file.string()});
}

// The same, returning once it has finished.
void playToDefault(const PrivatePulseServer& server, const Tone& tone, const std::string& stem) {
    startToDefault(server, tone, stem)->wait(10s);
}

class PipeWireGraphSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.onPipeWire()) GTEST_SKIP() << "PipeWire's graph exists on PipeWire only";
        KVInstallAudioHardware(&hardware);
    }
    void TearDown() override {
        endSession();
        KVInstallAudioHardware(nullptr);
    }

    void startSession(float gain) {
        char message[256] = {};
        ASSERT_TRUE(KVSoftwareVolumeSessionCreate(kHdmi, gain, &session, message, sizeof message)) << message;
        ASSERT_EQ(sinkNamesStartingWith(server, "kelvane_tap_").size(), 1u);
        tapSink = server.sinkIndex(sinkNamesStartingWith(server, "kelvane_tap_").at(0));
    }
    void endSession() {
        if (session != nullptr) KVSoftwareVolumeSessionDestroy(session);
        session = nullptr;
    }

    // Waits until every stream but ours plays on the tap, then as long as a
    // stream just moved takes to play steadily.
    bool streamsOnTheTap(std::size_t count) {
        const bool moved =
            eventually([&] { return watcher.countOn(tapSink) == count && watcher.countOn(hdmi()) == 0; });
        std::this_thread::sleep_for(300ms);
        return moved;
    }
    std::uint32_t hdmi() const { return server.sinkIndex(kHdmi); }

    // RMS of the loudest 50 ms at the device's monitor over the next `duration`.
    double heardRms(std::chrono::milliseconds duration) {
        const auto samples = server.recordMonitor(
            kHdmi, [&] { std::this_thread::sleep_for(duration); }, 0ms);
        return loudestWindowRms(samples, kLevelWindow);
    }

    PrivatePulseServer server;
    platform::PulseAudioHardware hardware;
    StreamWatcher watcher;
    KVSoftwareVolumeSession* session = nullptr;
    std::uint32_t tapSink = 0;
};

TEST_F(PipeWireGraphSession, TheGraphIsChosenOnlyWhenOurPipeWireConnectionReachesThePulseServersDaemon) {
    const std::filesystem::path elsewhere = server.folder() / "another-runtime";
    std::filesystem::create_directories(elsewhere);
    struct Case {
        const char* name;
        std::optional<std::string> runtimeDirectory;                  // none: the server's own
        platform::PulseAudioHardware::PipeWireLibrarySource library;  // none: the system's
        Path expected;
    };
    const Case cases[] = {
        {"the same daemon", std::nullopt, nullptr, Path::pipeWireGraph},
        {"no daemon where libpipewire looks", elsewhere.string(), nullptr, Path::pulseBridge},
        {"libpipewire not installed", std::nullopt, []() -> const platform::PipeWireLibrary* { return nullptr; },
         Path::pulseBridge},
    };
    const std::string own = std::getenv("PIPEWIRE_RUNTIME_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("PIPEWIRE_RUNTIME_DIR", c.runtimeDirectory.value_or(own).c_str(), 1);
        platform::PulseAudioHardware layer;
        layer.setPipeWireLibrarySource(c.library);
        KVInstallAudioHardware(&layer);
        KVSoftwareVolumeSession* made = nullptr;
        char message[256] = {};
        ASSERT_TRUE(KVSoftwareVolumeSessionCreate(kHdmi, 0.5f, &made, message, sizeof message)) << message;
        EXPECT_EQ(layer.softwarePath(), c.expected);
        // Either way the device plays the session's output.
        const Tone tone{.frequencyHz = 1000.0, .seconds = 2.0, .amplitude = 0.5};
        auto player = server.startTone(kHdmi, tone);
        std::this_thread::sleep_for(600ms);
        EXPECT_NEAR(heardRms(500ms) / rmsOfTone(tone), 0.5, 0.015);
        player->stop(SIGTERM);
        KVSoftwareVolumeSessionDestroy(made);
        KVInstallAudioHardware(&hardware);
    }
    setenv("PIPEWIRE_RUNTIME_DIR", own.c_str(), 1);
}

TEST_F(PipeWireGraphSession, ProcessesWhatPlaysWithoutAStreamOrRecordingOfItsOwn) {
    platform::PulseAudioConnection connection{"Kelvane test recordings"};
    const auto recordings = [&] {
        std::vector<platform::PulseSourceOutputRecord> found;
        EXPECT_EQ(platform::PulseSourceOutputRequests(connection).sourceOutputs(found), 0);
        return found.size();
    };
    const std::size_t recordingsBefore = recordings();
    const Tone tone{.frequencyHz = 440.0, .seconds = 4.0, .amplitude = 0.5};
    // Already playing when the session starts.
    auto before = server.startTone(kHdmi, tone);
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(heardRms(300ms) / rmsOfTone(tone), 1.0, 0.03);
    startSession(0.5f);
    ASSERT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    ASSERT_TRUE(streamsOnTheTap(1));
    EXPECT_NEAR(heardRms(500ms) / rmsOfTone(tone), 0.5, 0.015);

    // Nothing of ours is a pulse stream: the filter is a node of the graph.
    const auto self = static_cast<std::uint32_t>(getpid());
    for (const auto& stream : watcher.all()) EXPECT_NE(stream.processID, self);
    // The rig's own recording of the monitor has just ended; a loaded server
    // may list it a moment longer. One of ours would stay.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (recordings() != recordingsBefore && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(recordings(), recordingsBefore);
    const auto statistics = hardware.filterStatistics(session->aggregateDeviceID);
    ASSERT_TRUE(statistics.has_value());
    EXPECT_GT(statistics->cycles, 0u);

    // Started while it runs.
    before->stop(SIGTERM);
    auto during = server.startTone(kHdmi, tone);
    ASSERT_TRUE(streamsOnTheTap(1));
    EXPECT_NEAR(heardRms(500ms) / rmsOfTone(tone), 0.5, 0.015);
    during->stop(SIGTERM);
}

// Rows "<index>\t<first column>..." of `pactl list short <what>`, as index -> column.
std::map<std::string, std::string> shortListColumn(const PrivatePulseServer& server, const std::string& what) {
    std::map<std::string, std::string> rows;
    std::stringstream lines(server.pactl({"list", "short", what}));
    for (std::string line; std::getline(lines, line);) {
        std::stringstream fields(line);
        std::string index, first;
        std::getline(fields, index, '\t');
        std::getline(fields, first, '\t');
        rows[index] = first;
    }
    return rows;
}

// The source each recording reads, by the source's name.
std::map<std::string, std::string> recordingSources(const PrivatePulseServer& server) {
    const auto sources = shortListColumn(server, "sources");
    std::map<std::string, std::string> found;
    for (const auto& [recording, source] : shortListColumn(server, "source-outputs")) {
        const auto named = sources.find(source);
        found[recording] = named != sources.end() ? named->second : source;
    }
    return found;
}

TEST_F(PipeWireGraphSession, RecordingsOfTheDevicesMonitorStayThereAndHearTheProcessedSound) {
    // One that named the device's monitor, as a level meter or a screen
    // recorder does, and the readers the fixture keeps on every monitor.
    const std::string hdmiMonitor = std::string(kHdmi) + ".monitor";
    BackgroundProcess recorder({"pacat", "--record", "--server=" + server.address(), "--device=" + hdmiMonitor,
                                "--raw", "--latency-msec=10", "/dev/null"},
                               (server.folder() / "recorder.log").string());
    ASSERT_TRUE(eventually([&] {
        const auto sources = recordingSources(server);
        return std::count_if(sources.begin(), sources.end(),
                             [&](const auto& r) { return r.second == hdmiMonitor; }) >= 2;
    }));
    const auto before = recordingSources(server);
    startSession(0.5f);
    ASSERT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    const Tone tone{.frequencyHz = 440.0, .seconds = 3.0, .amplitude = 0.5};
    auto player = startToDefault(server, tone, "recorded");
    ASSERT_TRUE(streamsOnTheTap(1));
    // The session manager relinks them a moment after it was asked.
    const auto allBack = [&] {
        const auto after = recordingSources(server);
        return std::all_of(before.begin(), before.end(), [&](const auto& recording) {
            if (recording.second != hdmiMonitor) return true;
            const auto now = after.find(recording.first);
            return now != after.end() && now->second == hdmiMonitor;
        });
    };
    EXPECT_TRUE(eventually(allBack)) << server.pactl({"list", "short", "source-outputs"});
    // And stay there while the session runs.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(allBack());
    // The device's monitor carries the processed sound.
    EXPECT_NEAR(heardRms(500ms) / rmsOfTone(tone), 0.5, 0.015);
    player->stop(SIGTERM);
}

TEST_F(PipeWireGraphSession, ANewStreamIsProcessedFromItsFirstSample) {
    // Silenced by the session: whatever reaches the device's monitor played around it.
    startSession(0.0f);
    ASSERT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    const Tone loud{.frequencyHz = 1000.0, .seconds = 0.6, .amplitude = 0.8};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto samples = server.recordMonitor(
            kHdmi, [&] { playToDefault(server, loud, "first-sample-" + std::to_string(round)); });
        float loudest = 0.0f;
        for (const float sample : samples) loudest = std::max(loudest, std::fabs(sample));
        EXPECT_LT(loudest, kInaudible);
    }
    // The same stream without the session is heard: the recording would have caught it.
    endSession();
    const auto samples =
        server.recordMonitor(kHdmi, [&] { playToDefault(server, loud, "first-sample-unprocessed"); });
    float loudest = 0.0f;
    for (const float sample : samples) loudest = std::max(loudest, std::fabs(sample));
    EXPECT_NEAR(loudest, loud.amplitude, 0.05);
}

TEST_F(PipeWireGraphSession, TheQuantumChangingWhilePlayingLeavesNoGap) {
    startSession(0.5f);
    ASSERT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    const Tone tone{.frequencyHz = 440.0, .seconds = 6.0, .amplitude = 0.5};
    auto player = server.startTone(kHdmi, tone);
    ASSERT_TRUE(streamsOnTheTap(1));
    const platform::AudioObjectID aggregate = session->aggregateDeviceID;
    const auto forceQuantum = [&](const char* frames) {
        runChecked({"pw-metadata", "-n", "settings", "0", "clock.force-quantum", frames});
    };
    std::vector<float> samples = server.recordMonitor(kHdmi, [&] {
        for (const char* frames : {"256", "2048"}) {
            forceQuantum(frames);
            const auto wanted = static_cast<std::uint32_t>(std::stoul(frames));
            EXPECT_TRUE(eventually([&] { return hardware.filterStatistics(aggregate)->quantum == wanted; }));
            std::this_thread::sleep_for(400ms);
        }
    });
    forceQuantum("0");
    // One cycle at the larger quantum is the most a change may cost.
    EXPECT_LE(longestInnerSilence(samples), 2048u);
    EXPECT_NEAR(loudestWindowRms(samples, kLevelWindow) / rmsOfTone(tone), 0.5, 0.015);
    player->stop(SIGTERM);
}

TEST_F(PipeWireGraphSession, AfterPipeWireRestartsTheProcessingIsBack) {
    std::atomic<int> revived{0};
    hardware.setStreamsRevivedListener([&] { revived.fetch_add(1); });
    startSession(0.5f);
    ASSERT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    const Tone tone{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.4};
    auto before = startToDefault(server, tone, "before-restart");
    ASSERT_TRUE(streamsOnTheTap(1));

    // pipewire, wireplumber and the pulse server all go and come back.
    server.stop();
    server.start();
    const auto back = Clock::now();
    ASSERT_TRUE(eventually([&] { return revived.load() > 0; }, 10s));
    tapSink = server.sinkIndex(sinkNamesStartingWith(server, "kelvane_tap_").at(0));
    auto after = startToDefault(server, tone, "after-restart");
    // Heard at the session's gain once the filter is linked again; a bound only a
    // filter that never comes back exceeds.
    double heard = 0.0;
    EXPECT_TRUE(eventually(
        [&] {
            heard = heardRms(100ms) / rmsOfTone(tone);
            return std::fabs(heard - 0.5) < 0.015;
        },
        10s))
        << heard;
    std::printf("processing back %.0f ms after the servers answered again\n",
                std::chrono::duration<double, std::milli>(Clock::now() - back).count());
    EXPECT_EQ(watcher.countOn(hdmi()), 0u);
    after->stop(SIGTERM);
}

TEST_F(PipeWireGraphSession, AKilledProcessLeavesTheStreamsOnTheDeviceUnprocessed) {
    const auto report = server.folder() / "session-holder";
    setenv("KELVANE_TEST_HOLD_SESSION_ON", kHdmi, 1);
    setenv("KELVANE_TEST_HOLD_SESSION_REPORT", report.c_str(), 1);
    BackgroundProcess holder({"/proc/self/exe"}, (server.folder() / "session-holder.log").string());
    unsetenv("KELVANE_TEST_HOLD_SESSION_ON");
    unsetenv("KELVANE_TEST_HOLD_SESSION_REPORT");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(report); }, 10s)) << holder.running();
    std::string path;
    std::ifstream(report) >> path;
    ASSERT_EQ(path, "graph");

    const Tone tone{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.4};
    auto player = startToDefault(server, tone, "killed-holder");
    tapSink = server.sinkIndex(sinkNamesStartingWith(server, "kelvane_tap_").at(0));
    ASSERT_TRUE(streamsOnTheTap(1));
    EXPECT_NEAR(heardRms(300ms) / rmsOfTone(tone), 0.5, 0.015);

    const auto killed = Clock::now();
    holder.stop(SIGKILL);
    // The guard brings the stream back to its device and the tap goes.
    ASSERT_TRUE(eventually([&] { return watcher.countOn(hdmi()) == 1; }, 10s));
    const auto moved = Clock::now();
    EXPECT_TRUE(eventually([&] { return sinkNamesStartingWith(server, "kelvane_tap_").empty(); }));
    EXPECT_EQ(server.defaultSink(), kHdmi);
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(heardRms(300ms) / rmsOfTone(tone), 1.0, 0.03);
    std::printf("stream back on the device %.0f ms after SIGKILL\n",
                std::chrono::duration<double, std::milli>(moved - killed).count());
    player->stop(SIGTERM);
}

TEST_F(PipeWireGraphSession, ADeviceThatGoesTakesItsTapAlongAndAFreshSessionPlaysWhenItIsBack) {
    startSession(0.5f);
    ASSERT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    server.unplugSink(kHdmi);
    EXPECT_TRUE(eventually([&] { return sinkNamesStartingWith(server, "kelvane_tap_").empty(); }));
    EXPECT_TRUE(eventually([&] { return !KVSoftwareVolumeSessionDeviceIsAlive(session); }));
    endSession();

    server.plugSink(kHdmi);
    server.setDefaultSink(kHdmi);
    startSession(0.5f);
    EXPECT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    const Tone tone{.frequencyHz = 440.0, .seconds = 3.0, .amplitude = 0.4};
    auto player = startToDefault(server, tone, "replugged");
    ASSERT_TRUE(streamsOnTheTap(1));
    EXPECT_NEAR(heardRms(400ms) / rmsOfTone(tone), 0.5, 0.015);
    player->stop(SIGTERM);
}

// Our links are passive: with nothing played into the tap the device sleeps
// by the server's own rule, and the next sound wakes it and is heard in full.
// A sink of the test's own: the standard ones are kept awake by their readers.
TEST(PipeWireGraphIdle, TheDeviceSleepsWhileNothingPlaysAndTheNextToneIsHeard) {
    PrivatePulseServer server{PrivatePulseServer::IdleSuspend{}};
    if (!server.onPipeWire()) GTEST_SKIP() << "PipeWire's graph exists on PipeWire only";
    const std::string monitor = "kelvane_test_sleepy_monitor";
    server.loadModule("module-null-sink",
                      "sink_name=" + monitor +
                          " rate=48000 channels=2 sink_properties='device.description=\"Test Sleepy Monitor\" "
                          "device.bus=\"pci\" session.suspend-timeout-seconds=\"1\"'");
    platform::PulseAudioHardware hardware;
    KVInstallAudioHardware(&hardware);
    KVSoftwareVolumeSession* session = nullptr;
    char message[256] = {};
    ASSERT_TRUE(KVSoftwareVolumeSessionCreate(monitor.c_str(), 1.0f, &session, message, sizeof message)) << message;
    EXPECT_EQ(hardware.softwarePath(), Path::pipeWireGraph);

    // A bound only links that hold the device awake can exceed.
    EXPECT_TRUE(eventually([&] { return sinkState(server, monitor) == "SUSPENDED"; }, 30s))
        << server.pactl({"list", "short", "sinks"});
    const std::string tap = sinkNamesStartingWith(server, "kelvane_tap_").at(0);
    const Tone tone{.frequencyHz = 1000.0, .seconds = 0.8, .amplitude = 0.5};
    const auto recorded = server.recordMonitor(monitor, [&] { server.playTone(tap, tone); });
    EXPECT_NEAR(loudestWindowRms(recorded, kLevelWindow), rmsOfTone(tone), rmsOfTone(tone) * 0.03);
    KVSoftwareVolumeSessionDestroy(session);
    KVInstallAudioHardware(nullptr);
}

}  // namespace
}  // namespace kelvane::testing
