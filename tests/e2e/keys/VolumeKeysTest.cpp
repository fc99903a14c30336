/*
 * Drives a running Kelvane with synthetic key presses, command-line calls and bus calls, then
 * checks what arrives at a private sound server, the clipboard and the X screen. Each test starts
 * with the speakers at 50% and moves them in steps of 1/16, so the expected levels follow from the
 * order of the presses. Effects arrive some time after their cause, so most checks poll until the
 * state holds. A key may be pressed only once the program has grabbed it, which the fixture's
 * launch helper waits for.
 */
#include "fixtures/FakeOSDService.h"
#include "fixtures/KelvaneUnderTest.h"
#include "fixtures/OtherX11Program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;
// Grabbing this one key serves both to find out whether Kelvane holds the keys and to keep them
// from it.
constexpr std::uint32_t raiseVolume = 0x1008FF13;
const char* const speakers = PrivatePulseServer::kBuiltInSpeakers;

std::uint32_t raw(double level) { return static_cast<std::uint32_t>(level * 65536 + 0.5); }

CommandResult xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv);
}

// The name is a regular expression, so anchors decide between one exact title and a whole family
// of them. Ids come one per line; no match gives an empty list.
std::vector<std::string> visibleWindows(const std::string& name) {
    const auto found = xdotool({"search", "--onlyvisible", "--name", name});
    std::vector<std::string> ids;
    std::string line;
    for (const char c : found.out) {
        if (c == '\n') {
            if (!line.empty()) ids.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return ids;
}

std::string clipboard() { return runCommand({"xclip", "-o", "-selection", "clipboard"}).out; }

// The copied report up to its System block, which says what machine it ran on.
std::string reportLines() {
    // Read once, so that the search and the cut work on the same text even if the clipboard
    // changes meanwhile.
    const std::string text = clipboard();
    const std::size_t system = text.find("\n\nSystem:\n");
    // The added prefix keeps a report without the block from matching an expected text, so a
    // polling caller goes on waiting.
    return system == std::string::npos ? "(no System block) " + text : text.substr(0, system);
}

// Prepares the surroundings but leaves the launch to the tests, as some must act first: take the
// key, or run a command with no instance there.
class VolumeKeysTest : public ::testing::Test {
protected:
    std::unique_ptr<KelvaneUnderTest> kelvane;

    void SetUp() override {
        kelvane = std::make_unique<KelvaneUnderTest>(KELVANE_PROGRAM);
        // A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(kelvane->x().running());
        kelvane->pulse().setSinkVolume(speakers, "50%");
        // The setup guide was seen already, so no panel opens by itself.
        std::filesystem::create_directories(kelvane->settingsFile().parent_path());
        // Has to be written before the launch. The temporary stream closes at the end of the
        // statement, so the content is in the file by then.
        std::ofstream(kelvane->settingsFile()) << "[General]\nKelvane.SetupGuideCompleted=true\n";
    }

    // X lets only one client grab a given key combination, so a probe that fails to grab shows the
    // key is taken. A grab that succeeds is released at once, or the probe itself would keep the
    // key from Kelvane.
    void launchAndWaitForTheKeys() {
        ASSERT_TRUE(kelvane->launch()) << kelvane->log();
        OtherX11Program probe;
        ASSERT_TRUE(KelvaneUnderTest::waitUntil([&] {
            const bool free = probe.grab(raiseVolume, 0);
            probe.releaseAll();
            return !free;
        })) << "kelvane never took the volume keys\n"
            << kelvane->log();
    }

    std::uint32_t speakersVolume() { return kelvane->pulse().sinkVolumes(speakers).front(); }
    bool speakersReach(double level) {
        return KelvaneUnderTest::waitUntil([&] { return speakersVolume() == raw(level); });
    }
};

TEST_F(VolumeKeysTest, TheVolumeKeysTurnTheOutputAndReachNoOtherProgram) {
    launchAndWaitForTheKeys();
    OtherX11Program listener;
    // With the focus here, a press that nobody grabbed would be delivered to this listener and
    // counted.
    listener.focus();

    ASSERT_TRUE(xdotool({"key", "XF86AudioRaiseVolume"}).succeeded());
    EXPECT_TRUE(speakersReach(0.5625)) << speakersVolume();
    // Two presses in one call: 0.5625 - 2 × 0.0625 = 0.4375.
    ASSERT_TRUE(xdotool({"key", "XF86AudioLowerVolume", "XF86AudioLowerVolume"}).succeeded());
    EXPECT_TRUE(speakersReach(0.4375)) << speakersVolume();
    ASSERT_TRUE(xdotool({"key", "XF86AudioMute"}).succeeded());
    // The mute has to be seen before the next press, or the wait for unmuted could pass on the
    // state before either press.
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([&] { return kelvane->pulse().sinkMuted(speakers); }));
    ASSERT_TRUE(xdotool({"key", "XF86AudioMute"}).succeeded());
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([&] { return !kelvane->pulse().sinkMuted(speakers); }));
    EXPECT_EQ(listener.keyPresses(), 0) << "a grabbed key reached another program";

    // Held down, the server repeats the key: each repeat is one more step.
    ASSERT_TRUE(xdotool({"keydown", "XF86AudioRaiseVolume"}).succeeded());
    // Three steps up from 0.4375 is 0.625. The comparison is not for equality because repeats may
    // carry the level past it between two polls.
    const bool stepped = KelvaneUnderTest::waitUntil([&] { return speakersVolume() >= raw(0.4375 + 3 * 0.0625); });
    // Released before the result is checked, so a failed wait does not leave the key down.
    ASSERT_TRUE(xdotool({"keyup", "XF86AudioRaiseVolume"}).succeeded());
    EXPECT_TRUE(stepped) << speakersVolume();
}

TEST_F(VolumeKeysTest, TheCommandLineControlsTheRunningInstance) {
    // Run before the launch, to get the answer given when no instance exists.
    const auto alone = kelvane->command({"--volume-down"});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_EQ(alone.err, "kelvane: Kelvane is not running, so there is nothing to control.\n");

    launchAndWaitForTheKeys();
    const auto lowered = kelvane->command({"--volume-down"});
    EXPECT_EQ(lowered.exitCode, 0) << lowered.err;
    EXPECT_TRUE(speakersReach(0.4375)) << speakersVolume();
    EXPECT_EQ(kelvane->command({"--toggle-mute"}).exitCode, 0);
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([&] { return kelvane->pulse().sinkMuted(speakers); }));
    EXPECT_EQ(kelvane->command({"--volume-up"}).exitCode, 0);
    // Muting left the level at 0.4375, so one step up ends at 0.5.
    EXPECT_TRUE(speakersReach(0.5)) << "volume up unmutes one step higher: " << speakersVolume();
    EXPECT_FALSE(kelvane->pulse().sinkMuted(speakers));
}

TEST_F(VolumeKeysTest, ACommandToAStalledInstanceSaysSoAndNeverActsLater) {
    launchAndWaitForTheKeys();
    const int pid = kelvane->instancePid();
    // kill() with zero or a negative pid would signal a whole group of processes.
    ASSERT_GT(pid, 0);
    // A stopped process still exists but answers nothing, and SIGSTOP cannot be caught.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const auto sent = std::chrono::steady_clock::now();
    const auto stalled = kelvane->command({"--volume-up"});
    const auto waited = std::chrono::steady_clock::now() - sent;
    // Resumed before the checks on the command, so that the instance can run again whatever they
    // find.
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_EQ(stalled.exitCode, 1);
    EXPECT_EQ(stalled.err, "kelvane: the running Kelvane does not answer, so the command was dropped.\n");
    // The command waits 5 s; only a fault takes it past 6.
    EXPECT_LT(waited, 6s);

    // The instance handles its bus messages in order: once it answers, the stalled command has been seen.
    ASSERT_TRUE(KelvaneUnderTest::waitUntil([&] { return kelvane->runningInstance(); })) << kelvane->log();
    EXPECT_EQ(speakersVolume(), raw(0.5));
    // Had it acted late, the level would pass 0.5625 and this step would end at 0.5, not 0.4375.
    ASSERT_EQ(kelvane->command({"--volume-down"}).exitCode, 0);
    EXPECT_TRUE(speakersReach(0.4375)) << speakersVolume();
    // The log shows that the command arrived and was refused, which an unchanged level alone would
    // not.
    EXPECT_NE(kelvane->log().find("dropped VolumeUp"), std::string::npos) << kelvane->log();
}

TEST_F(VolumeKeysTest, KeysHeldByAnotherProgramAreReportedInTheCopiedDiagnostics) {
    OtherX11Program mediaKeyDaemon;
    // Taken before the launch, so Kelvane finds the key held from its first try.
    ASSERT_TRUE(mediaKeyDaemon.grab(raiseVolume, 0));
    ASSERT_TRUE(kelvane->launch()) << kelvane->log();
    ASSERT_TRUE(kelvane->call("app.kelvane.Kelvane.CopyDiagnostics").succeeded());
    const std::string expected =
        "[warning] volumeKeysTaken: Keyboard volume keys cannot be captured yet. Suggestion: Free "
        "the volume keys for Kelvane in the keyboard shortcut settings.\n"
        "[info] eqUnavailable: EQ is unavailable in system volume mode.\n"
        "[info] volumeKeys: Kelvane sees the volume keys as taken by another program.\n"
        "[info] mediaKeyCapture: volume key listener is inactive. Last event: No volume key events captured yet.";
    // Polled because the clipboard may be filled only after the call has returned.
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([&] { return reportLines() == expected; })) << clipboard();

    // This press must not move the level: had it done so, the step down below would end at 0.5
    // instead of 0.4375.
    ASSERT_TRUE(xdotool({"key", "XF86AudioRaiseVolume"}).succeeded());
    ASSERT_TRUE(kelvane->command({"--volume-down"}).succeeded()) << "the command works without the keys";
    EXPECT_TRUE(speakersReach(0.4375)) << speakersVolume();
}

TEST_F(VolumeKeysTest, TheCopiedDiagnosticsNameTheLastKey) {
    launchAndWaitForTheKeys();
    ASSERT_TRUE(kelvane->call("app.kelvane.Kelvane.CopyDiagnostics").succeeded());
    const std::string beforeAnyKey =
        "[info] eqUnavailable: EQ is unavailable in system volume mode.\n"
        "[info] volumeKeys: Kelvane sees the volume keys as free.\n"
        "[info] mediaKeyCapture: volume key listener is active. Last event: No volume key events captured yet.\n"
        "[info] mediaKeyTroubleshooting: If the volume keys do not work, turn off the desktop's own volume "
        "shortcuts in its keyboard settings, or bind kelvane --volume-up, --volume-down and --toggle-mute as "
        "custom shortcuts.";
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([&] { return reportLines() == beforeAnyKey; })) << clipboard();

    ASSERT_TRUE(xdotool({"key", "XF86AudioRaiseVolume"}).succeeded());
    // Waiting for the new level makes sure the key was handled before the diagnostics are copied
    // again.
    ASSERT_TRUE(speakersReach(0.5625));
    ASSERT_TRUE(kelvane->call("app.kelvane.Kelvane.CopyDiagnostics").succeeded());
    const std::string prefix =
        "[info] eqUnavailable: EQ is unavailable in system volume mode.\n"
        "[info] volumeKeys: Kelvane sees the volume keys as free.\n"
        "[info] mediaKeyCapture: volume key listener is active. Last event: Volume Up key at ";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the time after it varies.
    ASSERT_TRUE(KelvaneUnderTest::waitUntil([&] { return reportLines().rfind(prefix, 0) == 0; })) << clipboard();
    const std::string time = reportLines().substr(prefix.size());
    // Nine characters in the form 12:34:56. with the closing full stop.
    ASSERT_EQ(time.size(), 9U) << time;
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    EXPECT_EQ(time[8], '.');
    // The System block names this build and the sound server the program runs on.
    const std::string text = clipboard();
    EXPECT_NE(text.find("\n\nSystem:\n  Kelvane "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Sound server: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Sound server: not reachable"), std::string::npos) << text;
}

TEST_F(VolumeKeysTest, AKeyPressShowsOneLevelWindowOrTheDesktopsOwnDisplay) {
    launchAndWaitForTheKeys();
    ASSERT_TRUE(xdotool({"key", "XF86AudioRaiseVolume"}).succeeded());
    // The level is 56.25%, shown as 56; the next step, 62.5%, is shown as 63.
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([] { return visibleWindows("^Kelvane volume 56%$").size() == 1; }));
    ASSERT_TRUE(xdotool({"key", "XF86AudioRaiseVolume"}).succeeded());
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([] { return visibleWindows("^Kelvane volume 63%$").size() == 1; }));
    // Without a percentage the pattern counts level windows of any value, so an old one left
    // beside the new would show.
    EXPECT_EQ(visibleWindows("^Kelvane volume").size(), 1U) << "replaced, not stacked";
    // The window must be gone before the desktop's display is tried, or the last check could find
    // this old one.
    EXPECT_TRUE(KelvaneUnderTest::waitUntil([] { return visibleWindows("^Kelvane volume").empty(); }))
        << "it goes away by itself";

    // QCoreApplication keeps references to these, so they must outlive it.
    static int argc = 1;
    static char name[] = "kelvane-e2e";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    auto desktop = QDBusConnection::sessionBus();
    FakeOSDService osd;
    // The object is registered before the name, so whoever sees the name appear finds the object
    // already there.
    ASSERT_TRUE(desktop.registerObject("/org/kde/osdService", &osd, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService("org.kde.plasmashell"));
    ASSERT_TRUE(xdotool({"key", "XF86AudioLowerVolume"}).succeeded());
    const bool received = KelvaneUnderTest::waitUntil([&] {
        // Calls to the fake service are delivered by this thread's event loop, which does not run
        // while the test polls unless it is pumped here.
        QCoreApplication::processEvents();
        return !osd.volumes.empty();
    });
    EXPECT_TRUE(received);
    if (received) {
        // One step down from 62.5% is 56.25%, passed on as 56.
        EXPECT_EQ(osd.volumes.front(), 56);
    }
    EXPECT_TRUE(visibleWindows("^Kelvane volume").empty()) << "the desktop's display stands in for ours";
    desktop.unregisterService("org.kde.plasmashell");
}

}  // namespace
}  // namespace kelvane::testing
