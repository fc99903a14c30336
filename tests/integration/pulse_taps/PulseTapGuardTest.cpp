#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "TapTestSupport.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

using platform::AudioObjectID;
using platform::kAudioNoError;
using platform::PulseAudioHardware;
using Clock = std::chrono::steady_clock;

const Tone kLongTone{.frequencyHz = 440.0, .seconds = 60.0, .amplitude = 0.1};

PulseAudioHardware guardedHardware() { return PulseAudioHardware({}, KELVANE_TAP_GUARD_PROGRAM); }

// The words of a process's command line; none for a zombie or a process that is gone.
std::vector<std::string> commandLine(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> words;
    std::string word;
    while (std::getline(text, word, '\0')) words.push_back(word);
    return words;
}

// Whether `pid` is, right now, a guard of `owner`.
bool isGuardOf(pid_t pid, pid_t owner) {
    const auto words = commandLine(pid);
    return words.size() == 2 && std::filesystem::path(words[0]).filename() == platform::kPulseTapGuardProgramName &&
           words[1] == std::to_string(owner);
}

// Our own guards: the children we started that run the guard program. Only
// our children, so guards of other programs on the machine never count.
std::vector<pid_t> ourGuards() {
    std::vector<pid_t> pids;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream file(task.path() / "children");
        pid_t child = 0;
        while (file >> child) {
            if (isGuardOf(child, getpid())) pids.push_back(child);
        }
    }
    return pids;
}

// The guard a tap holder started, as the holder reports it.
pid_t reportedGuard(const std::filesystem::path& report) {
    pid_t pid = 0;
    std::ifstream(report) >> pid;
    return pid;
}

bool processExists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

class PulseTapGuardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new PrivatePulseServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void TearDown() override {
        EXPECT_TRUE(sinkNamesStartingWith(*server_, "kelvane_tap_").empty());
        EXPECT_TRUE(ourGuards().empty());
    }

    std::uint32_t sinkOf(std::uint32_t stream) {
        for (const auto& input : watcher_.all()) {
            if (input.index == stream) return input.sink;
        }
        return PA_INVALID_INDEX;
    }

    // Starts a tone on `sink` and answers its stream once it shows.
    std::uint32_t playOn(const std::string& sink) {
        const std::uint32_t index = server_->sinkIndex(sink);
        const std::size_t before = watcher_.countOn(index);
        players_.push_back(server_->startTone(sink, kLongTone));
        EXPECT_TRUE(eventually([&] { return watcher_.countOn(index) > before; }));
        return watcher_.on(index).back().index;
    }

    static PrivatePulseServer* server_;
    static inline int holders_ = 0;
    StreamWatcher watcher_;
    std::vector<std::unique_ptr<BackgroundProcess>> players_;
};

PrivatePulseServer* PulseTapGuardTest::server_ = nullptr;

TEST_F(PulseTapGuardTest, AKilledOwnersTapsAreDrainedAtOnceAndOnlyTheirs) {
    // Not the default: a guard that only unloaded the tap would leave the
    // stream on the default, where the server itself moves it.
    const std::string device = PrivatePulseServer::kDisplayPortMonitor;
    ASSERT_NE(server_->defaultSink(), device);
    const std::uint32_t deviceIndex = server_->sinkIndex(device);
    const std::uint32_t stream = playOn(device);
    // A tap of a live process, ours, on another device must stay as it is.
    PulseAudioHardware hardware = guardedHardware();
    const std::uint32_t ourStream = playOn(PrivatePulseServer::kBuiltInSpeakers);
    AudioObjectID ours = 0;
    ASSERT_EQ(hardware.createProcessTap(tapOn(PrivatePulseServer::kBuiltInSpeakers), &ours), kAudioNoError);
    const std::uint32_t ourTapSink = server_->sinkIndex(tapUID(hardware, ours));
    ASSERT_TRUE(eventually([&] { return sinkOf(ourStream) == ourTapSink; }));

    const auto report = server_->folder() / ("holder-guard-" + std::to_string(++holders_));
    setenv("KELVANE_TEST_HOLD_TAP_ON", device.c_str(), 1);
    setenv("KELVANE_TEST_HOLD_TAP_GUARDED", "1", 1);
    setenv("KELVANE_TEST_HOLD_TAP_REPORT", report.c_str(), 1);
    BackgroundProcess holder({"/proc/self/exe"}, (server_->folder() / "tap-holder.log").string());
    unsetenv("KELVANE_TEST_HOLD_TAP_ON");
    unsetenv("KELVANE_TEST_HOLD_TAP_GUARDED");
    unsetenv("KELVANE_TEST_HOLD_TAP_REPORT");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(report); }, 10s)) << holder.running();
    const pid_t holderPid = holder.pid();
    const pid_t holderGuard = reportedGuard(report);
    ASSERT_TRUE(isGuardOf(holderGuard, holderPid));
    ASSERT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_").size(), 2u);
    ASSERT_TRUE(eventually([&] { return sinkOf(stream) != deviceIndex && sinkOf(stream) != PA_INVALID_INDEX; }));

    const auto killed = Clock::now();
    holder.stop(SIGKILL);
    // No sweep: the guard alone brings the stream back, to its own device.
    ASSERT_TRUE(eventually([&] { return sinkOf(stream) == deviceIndex; }, 10s));
    const auto back = Clock::now();
    EXPECT_TRUE(eventually([&] { return sinkNamesStartingWith(*server_, "kelvane_tap_").size() == 1; }));
    EXPECT_TRUE(eventually([&] { return !isGuardOf(holderGuard, holderPid); }));
    std::cout << "audio back on the device " << std::chrono::duration<double, std::milli>(back - killed).count()
              << " ms after SIGKILL\n";

    EXPECT_EQ(sinkOf(ourStream), ourTapSink);
    EXPECT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_"), std::vector<std::string>{tapUID(hardware, ours)});
    EXPECT_EQ(hardware.destroyProcessTap(ours), kAudioNoError);
    EXPECT_EQ(sinkOf(ourStream), server_->sinkIndex(PrivatePulseServer::kBuiltInSpeakers));
}

TEST_F(PulseTapGuardTest, RunsWhileATapExistsAndNoLonger) {
    struct Case {
        const char* name;
        bool destroyLayer;  // else destroy the taps one by one
    };
    for (const Case& c : {Case{"taps destroyed", false}, Case{"layer destroyed", true}}) {
        SCOPED_TRACE(c.name);
        auto hardware =
            std::make_unique<PulseAudioHardware>(platform::PulseAudioConnection::Timing{}, KELVANE_TAP_GUARD_PROGRAM);
        EXPECT_EQ(hardware->taps().guardProcessID(), -1);
        AudioObjectID first = 0;
        AudioObjectID second = 0;
        ASSERT_EQ(hardware->createProcessTap(tapOn(PrivatePulseServer::kHdmiMonitor), &first), kAudioNoError);
        const pid_t guard = hardware->taps().guardProcessID();
        ASSERT_GT(guard, 0);
        EXPECT_EQ(ourGuards(), std::vector<pid_t>{guard});
        ASSERT_EQ(hardware->createProcessTap(tapOn(PrivatePulseServer::kDisplayPortMonitor), &second), kAudioNoError);
        EXPECT_EQ(hardware->taps().guardProcessID(), guard);  // one guard for all taps

        const auto stopped = Clock::now();
        if (c.destroyLayer) {
            hardware.reset();
        } else {
            ASSERT_EQ(hardware->destroyProcessTap(first), kAudioNoError);
            EXPECT_EQ(hardware->taps().guardProcessID(), guard);
            ASSERT_EQ(hardware->destroyProcessTap(second), kAudioNoError);
            EXPECT_EQ(hardware->taps().guardProcessID(), -1);
        }
        // Gone and reaped by the time the call returned, well within its bound.
        EXPECT_FALSE(processExists(guard));
        EXPECT_LT(Clock::now() - stopped, 1s);
        EXPECT_TRUE(sinkNamesStartingWith(*server_, "kelvane_tap_").empty());
    }

    // A tap that cannot be made leaves no guard running.
    PulseAudioHardware hardware = guardedHardware();
    AudioObjectID tap = 0;
    EXPECT_NE(hardware.createProcessTap(tapOn("no_such_sink"), &tap), kAudioNoError);
    EXPECT_EQ(hardware.taps().guardProcessID(), -1);
}

TEST_F(PulseTapGuardTest, AGuardDrainsNothingWhileItsOwnerLives) {
    const std::uint32_t stream = playOn(PrivatePulseServer::kHdmiMonitor);
    PulseAudioHardware hardware = guardedHardware();
    AudioObjectID tap = 0;
    ASSERT_EQ(hardware.createProcessTap(tapOn(PrivatePulseServer::kHdmiMonitor), &tap), kAudioNoError);
    const std::uint32_t tapSink = server_->sinkIndex(tapUID(hardware, tap));
    ASSERT_TRUE(eventually([&] { return sinkOf(stream) == tapSink; }));

    // A guard for us whose end is closed from the start (standard input from
    // /dev/null) while we, its parent, live: it must leave our taps alone.
    BackgroundProcess guard({KELVANE_TAP_GUARD_PROGRAM, std::to_string(getpid())});
    EXPECT_EQ(guard.wait(10s), 0);
    EXPECT_EQ(sinkOf(stream), tapSink);
    EXPECT_EQ(sinkNamesStartingWith(*server_, "kelvane_tap_"), std::vector<std::string>{tapUID(hardware, tap)});

    // Misuse is refused before it touches the server.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{KELVANE_TAP_GUARD_PROGRAM},
                                                      {KELVANE_TAP_GUARD_PROGRAM, "0"},
                                                      {KELVANE_TAP_GUARD_PROGRAM, "12x"},
                                                      {KELVANE_TAP_GUARD_PROGRAM, "1", "2"}}) {
        EXPECT_EQ(runCommand(arguments, 5s).exitCode, 2) << arguments.size();
    }
    EXPECT_EQ(sinkOf(stream), tapSink);
    EXPECT_EQ(hardware.destroyProcessTap(tap), kAudioNoError);
    EXPECT_EQ(sinkOf(stream), server_->sinkIndex(PrivatePulseServer::kHdmiMonitor));
}

}  // namespace
}  // namespace kelvane::testing
