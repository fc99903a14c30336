/*
 * Drives the status menu controller without a panel through first run, volume key requests,
 * diagnostics, notices and the equalizer reset. FlowRig puts a real ControlThread on recording
 * ports and gives the controller fake services, which the tests keep hold of to set answers and
 * read what was done. Delays run on the fake main thread and pass only through advanceBy, so
 * seconds and minutes cost no real time. Work that crosses the control thread is real, so tests
 * wait for it with processEventsUntil or a blocking call.
 */
#include "app/ControlThread.h"
#include "app/StatusMenuController.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"
#include "platform/fake/FakeAlertPresenter.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeFormatting.h"
#include "platform/fake/FakeMainThread.h"
#include "platform/fake/FakeSettingsPageOpener.h"
#include "platform/fake/FakeSettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QKeyEvent>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

// A tray item that is never docked; counts how often it is asked.
class UndockedStatusItem : public platform::StatusItem {
public:
    // Mutable because hasButton() is const; the first-run test counts presentation tries by it.
    mutable int asked = 0;
    bool hasButton() const override {
        ++asked;
        return false;
    }
    void show(const platform::StatusItemLook&) override {}
    std::optional<platform::ScreenRect> anchor() const override { return std::nullopt; }
};

class PortsBackend : public ControlBackend {
public:
    // Builds the controller from the rig's ports, which stay with the rig and have to outlive this
    // backend.
    explicit PortsBackend(RecordingPorts& ports) : controller_(ports.makeController()) {}
    KelvaneController& controller() override { return controller_; }

private:
    KelvaneController controller_;
};

// The status controller without a panel, on recording ports and fake services.
struct FlowRig {
    // Declared first, so the Qt application exists before any other member is made.
    bool applicationReady = (qtTestApplication(), true);
    RecordingPorts ports;
    std::unique_ptr<ControlThread> control;
    platform::FakeSettingsStore settings;
    // The fakes are shared with the controller through options.services: a test moves the same
    // clock and reads the same records that the controller uses.
    std::shared_ptr<platform::FakeMainThread> mainThread = std::make_shared<platform::FakeMainThread>();
    std::shared_ptr<platform::FakeClipboard> clipboard = std::make_shared<platform::FakeClipboard>();
    std::shared_ptr<platform::FakeAlertPresenter> alert = std::make_shared<platform::FakeAlertPresenter>();
    std::shared_ptr<platform::FakeFormatting> formatting = std::make_shared<platform::FakeFormatting>();
    std::shared_ptr<platform::FakeSettingsPageOpener> pages = std::make_shared<platform::FakeSettingsPageOpener>();
    // Borrowed from the controller, which takes ownership of the item; valid only while status
    // lives.
    UndockedStatusItem* item = nullptr;
    std::unique_ptr<StatusMenuController> status;
    int keyGrabMarkedStale = 0;

    explicit FlowRig(bool setupCompleted, PermissionStatus keys = PermissionStatus::granted) {
        // The ports are filled before the control thread is created, because the controller is
        // built from them and its first state is read right after.
        ports.audioDevices->device = builtInSpeakers();
        ports.permissions->permissions.volumeKeys = keys;
        control = std::make_unique<ControlThread>([this] { return std::make_unique<PortsBackend>(ports); });
        // Stored before the controller is constructed, since the tests look at
        // firstRunSetupPending straight afterwards.
        if (setupCompleted) settings.setBool("Kelvane.SetupGuideCompleted", true);
        const auto initial = control->call<KelvaneState>([](KelvaneController& c) { return c.state(); });
        auto statusItem = std::make_unique<UndockedStatusItem>();
        // Taken before the unique_ptr is moved into the controller.
        item = statusItem.get();
        StatusMenuController::Options options;
        options.withPanel = false;
        // A machine of fixed facts, so the report does not depend on the one the test runs on.
        const auto facts = [] {
            SystemFacts system;
            system.version = "9.8.7";
            system.soundServerName = "pulseaudio";
            system.soundServerVersion = "16.1";
            system.sessionType = "x11";
            system.desktop = "XFCE";
            system.i2cDevLoaded = true;
            system.i2cNodes = {{"/dev/i2c-4", true}};
            system.monitors = {{"DELL U2720Q", "card0-DP-1"}};
            return system;
        };
        // Never this machine's autostart entry: a place no test writes.
        const auto autostart = std::make_shared<StartAtLogin>(
            StartAtLogin::Places{std::filesystem::temp_directory_path() / "kelvane-no-autostart" / "entry.desktop",
                                 std::nullopt},
            "kelvane");
        options.services = {clipboard, alert, formatting, pages, mainThread, facts, autostart};
        status = std::make_unique<StatusMenuController>(*control, initial, std::move(statusItem), settings, options);
        status->onVolumeKeysRequested = [this] { ++keyGrabMarkedStale; };
    }
    ~FlowRig() {
        // The controller holds a reference to the control thread and the thread's backend works on
        // the ports, so they are taken down in that order, before the other members go.
        status.reset();
        control.reset();
    }
};

TEST(StatusMenuSetupFlow, FirstRunTriesTwelveTimesOnAFreshSettingsFileOnly) {
    {
        FlowRig finished(true);
        EXPECT_FALSE(finished.status->firstRunSetupPending);
        const int asked = finished.item->asked;
        finished.mainThread->advanceBy(5s);
        EXPECT_EQ(finished.item->asked, asked) << "no presentation task";
    }
    FlowRig fresh(false);
    EXPECT_TRUE(fresh.status->firstRunSetupPending);
    // Taken as a base because construction may already have asked the item; only the difference
    // counts as tries.
    const int asked = fresh.item->asked;
    // With 0.1 s between tries, those at 0, 0.1 and so on up to 1.0 s make 11. Stopping halfway to
    // the next one keeps the count clear of the boundary.
    fresh.mainThread->advanceBy(1050ms);
    EXPECT_EQ(fresh.item->asked - asked, 11);
    // Five more seconds would have room for about fifty tries, yet only the twelfth comes, so the
    // series is bounded.
    fresh.mainThread->advanceBy(5s);
    EXPECT_EQ(fresh.item->asked - asked, 12) << "twelve tries, 0.1 s apart";
    EXPECT_TRUE(fresh.status->firstRunSetupPending) << "the first click on the item opens it";

    fresh.status->finishSetupGuide();
    EXPECT_TRUE(fresh.settings.boolValue("Kelvane.SetupGuideCompleted"));
}

TEST(StatusMenuSetupFlow, RequestingTheKeysOpensTheShortcutsPageAndRetriesUntilGranted) {
    struct Case {
        std::string name;
        PermissionStatus keys;
        int staleMarks;  // once for the request, once per retry
    };
    // With the keys free, the request and one retry make 2 marks. With the keys taken, the retries
    // run out after 30, which makes 1 + 30 = 31.
    for (const Case& c :
         {Case{"keys free", PermissionStatus::granted, 2}, Case{"keys taken", PermissionStatus::denied, 31}}) {
        FlowRig rig(true, c.keys);
        rig.status->requestVolumeKeys();
        EXPECT_EQ(rig.pages->opened, std::vector<std::string>{"settings:keyboard-shortcuts"}) << c.name;
        rig.mainThread->advanceBy(60s);
        EXPECT_EQ(rig.keyGrabMarkedStale, c.staleMarks) << c.name;
        // Nothing is left waiting, so the retries have really ended and are not just slow. The
        // page was opened once, not again with each retry.
        EXPECT_EQ(rig.mainThread->pendingCount(), 0U) << c.name;
    }
}

TEST(StatusMenuSetupFlow, CopiedDiagnosticsEndWithTheKeyLinesAndTheSystemBlock) {
    FlowRig rig(true);
    rig.status->updateMediaKeyCapture(true);
    // Set before the key is recorded, because the description takes its time text at that moment.
    rig.formatting->timeText = "09:05:03";
    rig.status->recordMediaKeyCapture(MediaKeyRouter::Key::mute);
    EXPECT_EQ(rig.status->lastMediaKeyCaptureDescription, "Mute key at 09:05:03");
    EXPECT_EQ(rig.formatting->patterns, std::vector<std::string>{"HH:mm:ss"});
    // The settings keep the key's name without the time, which goes into a number of its own.
    EXPECT_EQ(rig.settings.stringValue("KelvaneLastMediaKey"), "Mute key");
    // A missing value counts as 0 and fails the check.
    EXPECT_TRUE(rig.settings.doubleValue("KelvaneLastMediaKeyTimestamp").value_or(0) > 1.7e9);
    EXPECT_EQ(rig.status->viewState().lastMediaKeyCaptureDescription(), "Mute key at 09:05:03");

    rig.status->copyDiagnostics();
    // The text may reach the clipboard after copyDiagnostics() has returned, so the loop turns
    // until it is there.
    ASSERT_TRUE(processEventsUntil([&] { return !rig.clipboard->texts.empty(); }));
    // The system block comes from the rig's fixed facts: "x11" is printed as X11, and the one
    // node, marked readable, leaves "none" for the not readable ones.
    EXPECT_EQ(rig.clipboard->texts.back(),
              "[info] eqUnavailable: EQ is unavailable in system volume mode.\n"
              "[info] volumeKeys: Kelvane sees the volume keys as free.\n"
              "[info] mediaKeyCapture: volume key listener is active. Last event: Mute key at 09:05:03.\n"
              "\n"
              "System:\n"
              "  Kelvane 9.8.7\n"
              "  Sound server: pulseaudio 16.1\n"
              "  Desktop session: X11, XFCE\n"
              "  i2c-dev: loaded; readable: /dev/i2c-4; not readable: none\n"
              "  Monitors: DELL U2720Q (card0-DP-1)");
}

// Every action answers: a copy says it copied, a settings page that no program
// can open says so; the notice goes after a while, a newer one keeps its own time.
TEST(StatusMenuSetupFlow, ActionsSayWhatTheyDidOrWhyNot) {
    FlowRig rig(true);
    rig.status->copyDiagnostics();
    ASSERT_TRUE(processEventsUntil([&] { return !rig.clipboard->texts.empty(); }));
    EXPECT_EQ(rig.status->viewState().actionNotice(), "Logs copied to the clipboard");
    rig.mainThread->advanceBy(3s);
    EXPECT_EQ(rig.status->viewState().actionNotice(), "");

    // From here on the fake opener reports that no page could be opened.
    rig.pages->result = false;
    struct Case {
        std::string name;
        std::function<void()> action;
        std::string notice;
    };
    const std::vector<Case> cases{
        {"sound settings from the tray", [&] { rig.status->openRelevantSettings(); },
         "No sound settings program found"},
        {"the setup guide's sound settings", [&] { rig.status->openAudioSettings(); },
         "No sound settings program found"},
        {"the setup guide's keyboard shortcuts", [&] { rig.status->requestVolumeKeys(); },
         "No keyboard settings program found"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(rig.status->viewState().actionNotice(), c.notice) << c.name;
        // The notices come at 0, 2 and 4 s, and this ends at 6 s. The first was due to go by 3 s
        // and the second by 5 s, but the third may stay until 7 s, one second after the check
        // below.
        rig.mainThread->advanceBy(2s);
    }
    // The last notice came 2 s ago: the earlier ones' ends do not cut it short.
    EXPECT_EQ(rig.status->viewState().actionNotice(), "No keyboard settings program found");
    rig.mainThread->advanceBy(1s);
    EXPECT_EQ(rig.status->viewState().actionNotice(), "");
}

TEST(StatusMenuSetupFlow, ResetAsksOnlyForAChangedProfileAndCancelKeepsIt) {
    FlowRig rig(true);
    rig.status->resetEQ(true);
    EXPECT_TRUE(rig.alert->shown.empty()) << "the default profile resets without asking";

    auto changed = rig.status->lastState();
    changed.audioProcessing.profile = EQProfile(true, EQPresetName::music, std::nullopt, 0.0);
    // Only the controller's view of the state changes here; nothing is saved, so the count of
    // saves still starts from a quiet base.
    rig.status->sync(changed);
    // Read on the control thread, behind everything queued before.
    const auto saves = [&] {
        return rig.control->call<std::size_t>(
            [&](KelvaneController&) { return rig.ports.log->count("eqProfileStore.saveProfile("); });
    };
    const auto savesBefore = saves();
    // The second button of the request, which is Cancel.
    rig.alert->response = platform::kAlertFirstButtonReturn + 1;
    rig.status->resetEQ(true);
    EXPECT_EQ(saves(), savesBefore) << "Cancel leaves the profile";
    ASSERT_EQ(rig.alert->shown.size(), 1U);
    EXPECT_EQ(rig.alert->shown[0],
              (platform::AlertRequest{
                  "Reset equalizer?", "This restores the Flat preset for the current output.", {"Reset", "Cancel"}}));
    // The profile still differs and the fake would still answer Cancel, so a question here would
    // both show up in the count and prevent the save.
    rig.status->resetEQ(false);
    EXPECT_EQ(rig.alert->shown.size(), 1U) << "the footer's reset never asks";
    EXPECT_GT(saves(), savesBefore) << "and resets";
}

TEST(StatusMenuSetupFlow, AClosedPanelTakesNoKeyNotEvenTheQuitChord) {
    FlowRig rig(true);
    bool quit = false;
    rig.status->onQuitRequested = [&] { quit = true; };
    // The quit chord, Escape and an arrow key: each is refused, and the quit callback stays
    // silent.
    for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Q, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}}) {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        EXPECT_FALSE(rig.status->handleKeyDown(event));
    }
    EXPECT_FALSE(quit);
}

}  // namespace
}  // namespace kelvane::testing
