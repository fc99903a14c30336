/*
 * Runs a StatusMenuController on the test's own thread against a real ControlThread whose backend
 * is built on recording fakes. A command goes from the status controller to the control thread,
 * where the fakes log it; the resulting state comes back as GUI events and ends in the view state,
 * the tray item's looks and the tap callback. Because that way back needs an event loop, tests
 * call settle() between acting and checking. The fakes belong to the control thread while it runs,
 * so the tests change them and read their log through control->call.
 */
#include "app/StatusMenuController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/ControlThread.h"
#include "app/RefreshRequestRelay.h"
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"
#include "platform/fake/FakeSettingsStore.h"

namespace kelvane::testing {
namespace {

// The controller on the recording fakes, owned by the control thread.
class RecordingBackend final : public ControlBackend {
public:
    explicit RecordingBackend(const RecordingPorts& ports) : controller_(ports.makeController()) {}
    KelvaneController& controller() override { return controller_; }

private:
    KelvaneController controller_;
};

// Stands in for the tray icon and keeps the looks it is given, oldest first, so a test can check
// the latest one or count redraws. It has no anchor rectangle to offer.
class RecordingStatusItem final : public platform::StatusItem {
public:
    bool hasButton() const override { return true; }
    void show(const platform::StatusItemLook& look) override { looks.push_back(look); }
    std::optional<platform::ScreenRect> anchor() const override { return std::nullopt; }
    std::vector<platform::StatusItemLook> looks;
};

// Qt allows one application object per process, so the first test creates it and later ones reuse
// it. It is never deleted, which keeps it valid whatever order the tests run in.
QCoreApplication& application() {
    if (auto* app = QCoreApplication::instance()) return *app;
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, so these
    // must be static rather than locals of this call.
    static int argc = 1;
    static char name[] = "kelvane_unit_shell";
    static char* argv[] = {name, nullptr};
    return *new QCoreApplication(argc, argv);
}

class StatusMenuControllerTest : public ::testing::Test {
protected:
    StatusMenuControllerTest() {
        application();
        // The device is set before the control thread is created, so the initial state below is
        // already read from it.
        ports.audioDevices->device = builtInSpeakers();
        control = std::make_unique<ControlThread>([this] { return std::make_unique<RecordingBackend>(ports); });
        const KelvaneState initial = control->call<KelvaneState>([](KelvaneController& c) { return c.state(); });
        auto item = std::make_unique<RecordingStatusItem>();
        // Taken before the move empties item. The controller owns the object from then on, so this
        // pointer is for use only while status lives.
        statusItem = item.get();
        StatusMenuController::Options options;
        options.withPanel = false;
        status = std::make_unique<StatusMenuController>(*control, initial, std::move(item), settings, options);
        // Connected after construction, so tapWanted holds nothing that the constructor itself may
        // have reported.
        status->onEnabledChanged = [this](bool enabled) { tapWanted.push_back(enabled); };
    }
    ~StatusMenuControllerTest() override {
        // The status controller was given *control by reference, so it has to go before the
        // control thread does.
        status.reset();
        control.reset();
    }

    // Runs the GUI thread's events until the control thread has nothing left and its results are in.
    void settle() {
        // Each round waits for a call on the control thread, then handles GUI events for at least
        // 20 ms. Work posted by those events is waited for in the next round, so a chain of
        // command, result and follow-up refresh gets through. One settle() therefore costs at
        // least 60 ms.
        for (int round = 0; round < 3; ++round) {
            control->call<bool>([](KelvaneController&) { return true; });
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    std::size_t calls(const std::string& prefix) {
        // The log is written on the control thread, so it is counted there too instead of being
        // read across threads.
        return control->call<std::size_t>([this, prefix](KelvaneController&) { return ports.log->count(prefix); });
    }
    void clearLog() {
        control->call<bool>([this](KelvaneController&) {
            ports.clearLog();
            return true;
        });
    }

    // Declared before control because the backend factory captures this and reads ports; members
    // are destroyed in reverse order, so the fakes outlast the thread that uses them.
    RecordingPorts ports;
    platform::FakeSettingsStore settings;
    std::unique_ptr<ControlThread> control;
    RecordingStatusItem* statusItem = nullptr;
    std::unique_ptr<StatusMenuController> status;
    std::vector<bool> tapWanted;
};

TEST_F(StatusMenuControllerTest, RefreshesScheduledInOneTurnRunOnce) {
    // Drops what reading the initial state logged. No GUI events have been handled yet, so the
    // constructor's refresh is still waiting and will be counted.
    clearLog();
    // The constructor scheduled one already; these join it.
    status->scheduleRefresh();
    status->scheduleRefresh();
    EXPECT_TRUE(status->refreshScheduled());
    settle();
    EXPECT_EQ(calls("audioDevices.defaultOutputDevice"), 1u);
    EXPECT_FALSE(status->refreshScheduled());
    status->scheduleRefresh();
    settle();
    EXPECT_EQ(calls("audioDevices.defaultOutputDevice"), 2u);
}

// The sound layer's recovery thread, once taps and bridges are back after a
// server restart, asks for a refresh: it runs on the control thread, and the
// state it reads reaches the view; the asking thread only posts.
TEST_F(StatusMenuControllerTest, ARefreshAskedForFromAnotherThreadReachesTheView) {
    // Lets the constructor's own refresh finish first; otherwise it would merge with the requests
    // below or add to their count.
    settle();
    RefreshRequestRelay relay;
    relay.setTarget([this] { status->scheduleRefresh(); });
    // Clearing the log and swapping the device in one call leaves no gap in which a refresh could
    // log a read of the old device.
    control->call<bool>([this](KelvaneController&) {
        ports.clearLog();
        ports.audioDevices->device = hdmiMonitorWithVolume();
        return true;
    });
    std::thread recovery([&relay] {
        relay.request();
        relay.request();
    });
    // After the join both requests have been made, but this thread has handled no events since, so
    // a count of zero shows that they were only posted.
    recovery.join();
    EXPECT_EQ(calls("audioDevices.defaultOutputDevice"), 0u) << "the asking thread ran the refresh itself";
    settle();
    EXPECT_EQ(calls("audioDevices.defaultOutputDevice"), 1u) << "both requests in one refresh";
    EXPECT_EQ(status->lastState().outputDevice, hdmiMonitorWithVolume());

    // Once the program is going down the target is cleared: later requests do nothing.
    relay.setTarget({});
    std::thread late([&relay] { relay.request(); });
    late.join();
    settle();
    EXPECT_EQ(calls("audioDevices.defaultOutputDevice"), 1u);
}

TEST_F(StatusMenuControllerTest, DialSetsTheVolumeAndTheTrayFollows) {
    settle();
    status->viewState().setVolumePercent(30);
    settle();
    EXPECT_EQ(calls("systemVolume.setVolume"), 1u);
    EXPECT_EQ(statusItem->looks.back().title, "30%");
    EXPECT_EQ(status->viewState().snapshot().levelPercent, 30);
}

TEST_F(StatusMenuControllerTest, SwitchedOffTheDialIssuesNoCommandAndTheTrayShowsOff) {
    settle();
    status->toggleEnabled();
    settle();
    ASSERT_FALSE(tapWanted.empty());
    EXPECT_FALSE(tapWanted.back());
    // A reference into looks, which may reallocate when another look is pushed, so it is good only
    // until the next settle().
    const auto& look = statusItem->looks.back();
    EXPECT_EQ(look.symbolName, "speaker.fill");
    EXPECT_EQ(look.title, "Off");
    EXPECT_FALSE(look.enabled);

    clearLog();
    status->setVolume(30);
    status->toggleMute();
    settle();
    EXPECT_EQ(calls("systemVolume.setVolume"), 0u);
    EXPECT_GE(calls("audioDevices.defaultOutputDevice"), 1u);  // a refresh redraws the real level
}

TEST_F(StatusMenuControllerTest, EverySyncPublishesAndTellsTheTap) {
    settle();
    int published = 0;
    QObject::connect(&status->viewState(), &GlassDialViewState::snapshotChanged, [&] { ++published; });
    tapWanted.clear();
    // The same state goes in twice to show that sync() does not skip a state equal to the last
    // one.
    const KelvaneState state = status->lastState();
    status->sync(state);
    status->sync(state);
    EXPECT_EQ(published, 2);
    EXPECT_EQ(tapWanted, (std::vector<bool>{true, true}));
}

TEST_F(StatusMenuControllerTest, ALevelPollWithOnlyNewMetersReachesOnlyTheMeters) {
    settle();
    int published = 0;
    int levelsPublished = 0;
    QObject::connect(&status->viewState(), &GlassDialViewState::snapshotChanged, [&] { ++published; });
    QObject::connect(&status->viewState(), &GlassDialViewState::levelsChanged, [&] { ++levelsPublished; });
    tapWanted.clear();
    // Earlier syncs have already drawn the tray, so later checks compare with this count instead
    // of zero.
    const std::size_t looks = statusItem->looks.size();

    KelvaneState polled = status->lastState();
    // Only the meters differ from the last state, which is what lets the poll take the short path.
    // The state is still stored, as the lastState() check shows.
    polled.audioProcessing.levels = SoundLevelSnapshot(0.5, 0.25, 0.75, 0.5, false);
    status->syncPolledLevels(polled);
    EXPECT_EQ(published, 0);
    EXPECT_EQ(levelsPublished, 1);
    EXPECT_EQ(status->viewState().snapshot().eqLevels, polled.audioProcessing.levels);
    EXPECT_EQ(status->lastState(), polled);
    EXPECT_EQ(statusItem->looks.size(), looks) << "the tray is not redrawn";
    EXPECT_TRUE(tapWanted.empty());

    // Anything else in the poll's state is a whole sync.
    polled.volume = VolumeSnapshot(0.25, false);
    // The meters now equal the stored ones and only the volume differs: level 0.25 gives 25
    // percent, one publication and one more tray look.
    status->syncPolledLevels(polled);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(status->viewState().snapshot().levelPercent, 25);
    EXPECT_EQ(statusItem->looks.size(), looks + 1);
}

TEST_F(StatusMenuControllerTest, WheelStepsOneStepPerNotch) {
    settle();
    // Two notches make two separate volume writes here; they are not merged into one write of the
    // final level.
    status->statusItem().onScroll(2);
    settle();
    EXPECT_EQ(calls("systemVolume.setVolume"), 2u);
    EXPECT_EQ(status->viewState().snapshot().levelPercent, 63);  // 50 + 2 x 6.25, rounded
}

}  // namespace
}  // namespace kelvane::testing
