// The software path through a server that stalls, restarts, or outlives us
// mid-stall: the audio comes back processed, and no stream is left on a tap
// sink without someone to drain it. Bounds are generous for a loaded
// machine; the figures they guard are a few hundred milliseconds.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TapTestSupport.h"
#include "fixtures/Subprocess.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseObjectIDs.h"

namespace kelvane::testing {
namespace {

using platform::AudioBufferList;
using platform::AudioDeviceIOProcID;
using platform::AudioObjectID;
using platform::AudioStatus;
using platform::AudioTimeStamp;
using platform::kAudioNoError;
using platform::PulseAudioHardware;

// A raw float32 stereo tone played to the server's default output, as most
// programs play (no device named).
std::unique_ptr<BackgroundProcess> playToDefault(const PrivatePulseServer& server, const Tone& tone,
                                                 const std::string& stem) {
    const auto samples = toneSamples(tone);
    const auto file = server.folder() / (stem + ".raw");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    return std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"pacat", "--playback", "--server=" + server.address(), "--raw", "--format=float32le",
                                 "--rate=48000", "--channels=2", "--latency-msec=10", file.string()});
}

// Largest absolute sample, or 0 for an empty recording. A peak shows a leak of a few milliseconds
// that an average over seconds would hide.
float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

class PulseRecovery : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new PrivatePulseServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Brings the shared server back whatever state a test left it in, even one that an ASSERT
    // ended early. It has to run and be thawed before the checks, because both ask it for its
    // sinks. The default sink is checked because a tap takes that place while it lives.
    void TearDown() override {
        if (!server_->running()) server_->start();
        server_->thaw();
        EXPECT_TRUE(eventually([] { return sinkNamesStartingWith(*server_, "kelvane_tap_").empty(); }, 10s));
        EXPECT_EQ(server_->defaultSink(), PrivatePulseServer::kHdmiMonitor);
    }

    std::uint32_t hdmi() const { return server_->sinkIndex(PrivatePulseServer::kHdmiMonitor); }
    // The recording lasts as long as its callback, so sleeping in the callback sets its length.
    double rmsOnHdmi(std::chrono::milliseconds span) const {
        return rootMeanSquare(
            server_->recordMonitor(PrivatePulseServer::kHdmiMonitor, [span] { std::this_thread::sleep_for(span); }));
    }

    static PrivatePulseServer* server_;
    StreamWatcher watcher_;
};

PrivatePulseServer* PulseRecovery::server_ = nullptr;

TEST_F(PulseRecovery, AServerFrozenDuringAWriteIsHeardAtTheSessionsGainOnceItResumes) {
    PulseAudioHardware hardware;
    const Tone tone{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.4};
    auto player = server_->startTone(PrivatePulseServer::kHdmiMonitor, tone);
    ASSERT_TRUE(eventually([&] { return watcher_.countOn(hdmi()) == 1; }));
    SoftwarePath session(hardware, PrivatePulseServer::kHdmiMonitor, &halve);
    EXPECT_EQ(session.start(), kAudioNoError);
    const double unprocessed = tone.amplitude / std::sqrt(2.0);
    ASSERT_TRUE(eventually([&] { return std::fabs(rmsOnHdmi(300ms) / unprocessed - 0.5) < 0.02; }));

    // A mute write on the control connection while the server is frozen for
    // 0.7 s: it times out, and must not take the audio path with it.
    const auto speakers = hardware.deviceID(PrivatePulseServer::kBuiltInSpeakers);
    server_->freeze();
    std::thread thaw([] {
        std::this_thread::sleep_for(700ms);
        server_->thaw();
    });
    const auto writing = std::chrono::steady_clock::now();
    const AudioStatus write = hardware.setPropertyData(
        speakers, {platform::kAudioPropertyMute, platform::kAudioScopeOutput, platform::kAudioElementMain},
        std::uint32_t{1});
    const double writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - writing).count();
    thaw.join();
    EXPECT_NE(write, kAudioNoError) << "the write should have met the frozen server";
    std::cout << "the write answered " << write << " after " << writeSeconds << " s\n";

    const auto resumed = std::chrono::steady_clock::now();
    EXPECT_TRUE(eventually([&] { return std::fabs(rmsOnHdmi(300ms) / unprocessed - 0.5) < 0.02; }, 5s));
    std::cout << "processed audio back "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count()
              << " s after the server resumed\n";
    EXPECT_EQ(watcher_.countOn(server_->sinkIndex(session.uid)), 1u);
    player->stop(SIGTERM);
    server_->setSinkMuted(PrivatePulseServer::kBuiltInSpeakers, false);
}

TEST_F(PulseRecovery, NewStreamsAfterARestartPlayProcessedOnceTheTapIsBack) {
    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
    std::atomic<int> revived{0};
    hardware.setStreamsRevivedListener([&] { revived.fetch_add(1); });
    SoftwarePath session(hardware, PrivatePulseServer::kHdmiMonitor, &halve);
    EXPECT_EQ(session.start(), kAudioNoError);
    const Tone tone{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.4};
    auto before = playToDefault(*server_, tone, "before-restart");
    ASSERT_TRUE(eventually([&] { return watcher_.countOn(server_->sinkIndex(session.uid)) == 1; }));

    const auto restarted = std::chrono::steady_clock::now();
    server_->stop();
    server_->start();
    ASSERT_TRUE(eventually([&] { return revived.load() > 0; }, 5s));
    const double rebuild = std::chrono::duration<double>(std::chrono::steady_clock::now() - restarted).count();
    std::cout << "taps and bridges back " << rebuild << " s after the restart began\n";
    EXPECT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_"), std::vector<std::string>{session.uid});
    // PipeWire's session manager may restore its own choice just after.
    EXPECT_TRUE(eventually([&] { return server_->defaultSink() == session.uid; }, 3s));

    // A program that plays again after the restart lands on the tap.
    auto after = playToDefault(*server_, tone, "after-restart");
    ASSERT_TRUE(eventually([&] { return watcher_.countOn(server_->sinkIndex(session.uid)) == 1; }));
    EXPECT_TRUE(watcher_.on(hdmi()).size() == 1u) << "only our bridge plays on the device";
    // At the session's gain once it plays steadily: the first moments of a
    // stream just moved on a just restarted server may still be filling.
    double heard = 0.0;
    EXPECT_TRUE(eventually([&] {
        heard = rmsOnHdmi(400ms) / (tone.amplitude / std::sqrt(2.0));
        return std::fabs(heard - 0.5) < 0.02;
    })) << "heard at "
        << heard << " of the tone";
    after->stop(SIGTERM);
}

// A refresh right after a restart, before the recovery thread has looked:
// its first question (is the session's device alive?) meets the new server,
// so the tap is back by its answer and the next stream lands on it.
TEST_F(PulseRecovery, ARefreshRightAfterARestartFindsTheTapBack) {
    PulseAudioHardware hardware;
    SoftwarePath session(hardware, PrivatePulseServer::kHdmiMonitor, &halve);
    EXPECT_EQ(session.start(), kAudioNoError);
    server_->stop();
    server_->start();
    platform::AudioPropertyValue alive;
    ASSERT_EQ(hardware.getPropertyData(
                  session.aggregate, platform::globalAddress(platform::kAudioPropertyDeviceIsAlive), nullptr, &alive),
              kAudioNoError);
    EXPECT_EQ(alive, platform::AudioPropertyValue{std::uint32_t{1}});
    EXPECT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_"), std::vector<std::string>{session.uid});
    const Tone tone{.frequencyHz = 440.0, .seconds = 10.0, .amplitude = 0.4};
    auto player = server_->startTone(PrivatePulseServer::kHdmiMonitor, tone);
    EXPECT_TRUE(eventually([&] { return watcher_.countOn(server_->sinkIndex(session.uid)) == 1; }));
    player->stop(SIGTERM);
}

// A call made just after the server came back is not refused because an
// attempt while it was away failed: the tap or session it was to rebuild
// would wait for nothing. Here the pause after a failure is long enough that
// such a refusal could not pass for a slow server.
TEST_F(PulseRecovery, AServerThatIsBackIsReachedAtOnce) {
    using Connection = platform::PulseAudioConnection;
    Connection connection("Kelvane reconnecting", Connection::Timing{.retryPause = std::chrono::seconds(30)});
    {
        Connection::Session session(connection);
        ASSERT_EQ(session.status(), 0);
    }
    server_->stop();
    // Once the connection has seen the server go (its thread may take a moment on a loaded machine).
    EXPECT_TRUE(eventually([&] {
        Connection::Session session(connection);
        return session.status() != 0;
    })) << "no server, no connection";
    server_->start();
    Connection::Session session(connection);
    EXPECT_EQ(session.status(), 0);
}

// A tap whose device went before the server restarted holds nothing; once
// the server is back, the program is told to refresh, which builds its
// session anew, instead of leaving the device unprocessed until some other
// event.
TEST_F(PulseRecovery, ATapWhoseDeviceWentAsksForARefreshOnceTheServerIsBack) {
    PulseAudioHardware hardware;
    std::atomic<int> refreshes{0};
    hardware.setStreamsRevivedListener([&] { refreshes.fetch_add(1); });
    SoftwarePath session(hardware, PrivatePulseServer::kHdmiMonitor, &halve);
    EXPECT_EQ(session.start(), kAudioNoError);
    server_->unplugSink(PrivatePulseServer::kHdmiMonitor);
    ASSERT_TRUE(eventually([&] { return sinkNamesStartingWith(*server_, "kelvane_tap_").empty(); }));
    const int before = refreshes.load();
    server_->stop();
    server_->start();
    EXPECT_TRUE(eventually([&] { return refreshes.load() > before; }, 5s));
}

TEST_F(PulseRecovery, NewStreamsReachAMutedMonitorNotEvenForAMoment) {
    PulseAudioHardware hardware;
    SoftwarePath session(hardware, PrivatePulseServer::kHdmiMonitor, &silence);
    EXPECT_EQ(session.start(), kAudioNoError);
    constexpr int kStreams = 20;
    const Tone blip{.frequencyHz = 1000.0, .seconds = 0.05, .amplitude = 0.8};
    const auto heard = server_->recordMonitor(PrivatePulseServer::kHdmiMonitor, [&] {
        for (int i = 0; i < kStreams; ++i) {
            auto player = playToDefault(*server_, blip, "blip-" + std::to_string(i));
            player->wait(5s);
        }
    });
    // -60 dBFS: nothing of the blips, which start on the tap.
    EXPECT_LT(peakOf(heard), 0.001f);
}

// Silent 5 ms blocks (48 kHz stereo) after the first sound of a recording of
// a steady tone.
int silentBlocksIn(const std::vector<float>& samples) {
    constexpr std::size_t kBlock = 240 * 2;
    int silent = 0;
    bool sounded = false;
    std::size_t lastSound = 0;
    std::vector<std::size_t> quiet;
    for (std::size_t block = 0; block * kBlock + kBlock <= samples.size(); ++block) {
        float peak = 0.0f;
        for (std::size_t i = block * kBlock; i < block * kBlock + kBlock; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        if (peak >= 0.02f) {
            sounded = true;
            lastSound = block;
        } else if (sounded) {
            quiet.push_back(block);
        }
    }
    // Only the quiet inside the sound counts: the recording's tail does not.
    for (const std::size_t block : quiet) silent += block < lastSound ? 1 : 0;
    return silent;
}

TEST_F(PulseRecovery, StreamsJoiningAndLeavingARunningBridgeLeaveNoGap) {
    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
    SoftwarePath session(hardware, PrivatePulseServer::kHdmiMonitor, &halve);
    EXPECT_EQ(session.start(), kAudioNoError);
    const Tone steady{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.4};
    auto player = playToDefault(*server_, steady, "steady");
    ASSERT_TRUE(eventually([&] { return watcher_.countOn(server_->sinkIndex(session.uid)) == 1; }));
    std::this_thread::sleep_for(1s);
    const auto before = *hardware.bridgeStatistics(session.aggregate);
    constexpr int kJoins = 10;
    const Tone joining{.frequencyHz = 660.0, .seconds = 0.2, .amplitude = 0.2};
    const auto heard = server_->recordMonitor(PrivatePulseServer::kHdmiMonitor, [&] {
        for (int i = 0; i < kJoins; ++i) {
            auto other = playToDefault(*server_, joining, "joining-" + std::to_string(i));
            other->wait(5s);
            std::this_thread::sleep_for(100ms);
        }
    });
    const auto after = *hardware.bridgeStatistics(session.aggregate);
    const int silent = silentBlocksIn(heard);
    std::cout << kJoins << " streams joined and left: " << silent << " silent 5 ms blocks heard, "
              << after.underflows - before.underflows << " underflows, " << after.framesDropped - before.framesDropped
              << " frames dropped, " << after.framesMissing - before.framesMissing << " missing; playback fill "
              << before.playbackFillMicroseconds << " us before, " << after.playbackFillMicroseconds << " us after\n";
    // A sanity bound that holds on a loaded machine (a quiet one hears none; beside two clean-clone
    // runs PulseAudio heard 51 to 78 and PipeWire 176; the figures above and
    // bench/kelvane_bridge_sessions_bench tell the rest): a bridge that stalls for 75 ms or more on
    // each of these twenty joins and leaves goes quiet for longer than 300 blocks, 1.5 s.
    EXPECT_LE(silent, 300);
    player->stop(SIGTERM);
}

// The test binary is also a helper that holds a tap (TapHolderProcess.cpp);
// here it shuts down on SIGUSR1 as the program does on quitting.
struct Holder {
    Holder(const PrivatePulseServer& server, const std::string& device, bool shutsDown) {
        // The child takes its orders from the environment it inherits when it starts, so the
        // variables are set before that and removed right after it. Left in place, they would also
        // reach programs that the test starts later.
        setenv("KELVANE_TEST_HOLD_TAP_ON", device.c_str(), 1);
        setenv("KELVANE_TEST_HOLD_TAP_GUARDED", "1", 1);
        if (shutsDown) setenv("KELVANE_TEST_HOLD_TAP_SHUTDOWN_ON_USR1", "1", 1);
        // The link names the running executable, so the helper is this same test binary wherever
        // it was built.
        process = std::make_unique<BackgroundProcess>(std::vector<std::string>{"/proc/self/exe"},
                                                      (server.folder() / "tap-holder.log").string());
        unsetenv("KELVANE_TEST_HOLD_TAP_ON");
        unsetenv("KELVANE_TEST_HOLD_TAP_GUARDED");
        unsetenv("KELVANE_TEST_HOLD_TAP_SHUTDOWN_ON_USR1");
    }
    std::unique_ptr<BackgroundProcess> process;
};

// On a shutdown the holder can still act itself, though the server does not answer. SIGKILL gives
// it no such chance, so in the other two cases the cleaning up has to come from outside the
// holder.
enum class Ending { shutdownDuringStall, killedDuringStall, killedWhileServerDown };

struct EndingCase {
    const char* name;
    Ending ending;
};

TEST_F(PulseRecovery, NoStreamIsStrandedWhenTheOwnerGoesDuringAStallOrARestart) {
    const EndingCase cases[] = {
        {"tap destroyed during a stall, process exits", Ending::shutdownDuringStall},
        {"process killed during a stall", Ending::killedDuringStall},
        {"process killed while the server is down", Ending::killedWhileServerDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = server_->startTone(PrivatePulseServer::kHdmiMonitor, {.seconds = 60.0, .amplitude = 0.1});
        ASSERT_TRUE(eventually([&] { return watcher_.countOn(hdmi()) == 1; }));
        Holder holder(*server_, PrivatePulseServer::kHdmiMonitor, c.ending == Ending::shutdownDuringStall);
        ASSERT_TRUE(eventually([&] { return !sinkNamesStartingWith(*server_, "kelvane_tap_").empty(); }, 10s));
        const std::string tap = sinkNamesStartingWith(*server_, "kelvane_tap_").front();
        ASSERT_TRUE(eventually([&] { return watcher_.countOn(server_->sinkIndex(tap)) == 1; }));

        switch (c.ending) {
        case Ending::shutdownDuringStall:
            server_->freeze();
            kill(holder.process->pid(), SIGUSR1);
            EXPECT_EQ(holder.process->wait(20s), 0);
            break;
        case Ending::killedDuringStall:
            server_->freeze();
            holder.process->stop(SIGKILL);
            std::this_thread::sleep_for(500ms);  // the guard meets the frozen server
            break;
        case Ending::killedWhileServerDown:
            server_->stop();
            holder.process->stop(SIGKILL);
            std::this_thread::sleep_for(300ms);
            server_->start();
            player = server_->startTone(PrivatePulseServer::kHdmiMonitor, {.seconds = 60.0, .amplitude = 0.1});
            break;
        }
        server_->thaw();
        EXPECT_TRUE(eventually([&] { return sinkNamesStartingWith(*server_, "kelvane_tap_").empty(); }, 15s));
        EXPECT_TRUE(eventually([&] { return watcher_.countOn(hdmi()) == 1; }, 5s));
        EXPECT_EQ(server_->defaultSink(), PrivatePulseServer::kHdmiMonitor);
        player->stop(SIGTERM);
    }
}

}  // namespace
}  // namespace kelvane::testing
