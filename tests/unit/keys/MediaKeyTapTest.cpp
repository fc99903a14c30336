/*
 * Checks the path of a volume key from the grab through the tap to the controller, and what the
 * tap reports on the way. The rig joins a fake grab to a controller on recording ports and logs
 * each callback of the tap's wiring. Results come back through Qt's event loop, so a test must
 * process events before it looks at them. The tests cover starting and failing to start, key
 * presses, shortcuts, a lost display and destruction with a press still waiting.
 */
#include "app/MediaKeyTap.h"

#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"
#include "platform/fake/FakeMediaKeyGrab.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

using Key = MediaKeyRouter::Key;
using platform::FakeMediaKeyGrab;
using platform::VolumeKey;
using ::testing::ElementsAre;

// QCoreApplication keeps references to argc and argv, so they must live as long as it does; the
// statics ensure that. The object is built on the first call and shared by later rigs, as a
// process may hold only one.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "kelvane-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The tap on a fake grab, a controller on recording ports that runs jobs at
// once, and a log of everything the tap tells the status controller.
struct TapRig {
    // Member order matters. The ports come first because the controller is made from them, and the
    // tap comes last so that it is destroyed before the logs and the controller its callbacks use.
    RecordingPorts ports;
    KelvaneController controller;
    FakeMediaKeyGrab* grab;
    std::vector<std::string> reports;
    int refreshesScheduled = 0;
    int keyGrabMarkedStale = 0;
    std::vector<bool> running;
    std::vector<std::int64_t> appliedPercents;
    std::unique_ptr<MediaKeyTap> tap;

    // The comma expression fixes the order: the application exists first, then the output device
    // is set, and only then is the controller made.
    TapRig() : controller((application(), ports.audioDevices->device = builtInSpeakers(), ports.makeController())) {
        auto fake = std::make_unique<FakeMediaKeyGrab>();
        // The raw pointer must be taken before the move below empties the unique_ptr. It lets
        // tests drive the grab after handing over ownership.
        grab = fake.get();
        MediaKeyTap::Wiring wiring;
        wiring.updateMediaKeyCapture = [this](bool active) { reports.push_back(active ? "active" : "inactive"); };
        wiring.recordMediaKeyCapture = [this](Key key) {
            reports.push_back("recorded " + std::string(captureLabel(key)));
        };
        wiring.scheduleRefresh = [this] { ++refreshesScheduled; };
        // As the control thread would, one press a run, with the result handed back on the event loop.
        wiring.runOnController = [this](MediaKeyPressEvent press, const MediaKeyTap::KeyPressJob& job,
                                        QObject* context, MediaKeyTap::JobDone done) {
            // The job runs right here, while the capture is initialised; only the call to done is
            // queued. Qt drops that call if context is destroyed first.
            QMetaObject::invokeMethod(
                context,
                [done = std::move(done), result = job(controller, std::span<const MediaKeyPressEvent>(&press, 1))] {
                    done(result);
                },
                Qt::QueuedConnection);
        };
        wiring.onVolumeKeyApplied = [this](const KelvaneState& state) {
            // Adding 0.5 before the cast rounds to the nearest percent: 0.4375 gives 44.25 and is
            // logged as 44.
            appliedPercents.push_back(static_cast<std::int64_t>(state.volume.level * 100 + 0.5));
        };
        wiring.onRunningChanged = [this](bool isRunning) { running.push_back(isRunning); };
        wiring.onKeyGrabMayHaveChanged = [this] { ++keyGrabMarkedStale; };
        tap = std::make_unique<MediaKeyTap>(std::move(fake), std::move(wiring));
    }

    // The second pass is for a result that is queued while the first pass handles the press.
    void press(VolumeKey key, bool pressed = true) {
        grab->deliver({key, pressed});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    [[nodiscard]] std::size_t volumeWrites() const { return ports.log->count("systemVolume.setVolume("); }
};

TEST(MediaKeyTap, EachGrabbedKeyIsItsRoutersKey) {
    struct Case {
        VolumeKey grabbed;
        Key routed;
    };
    for (const Case& c : {Case{VolumeKey::volumeUp, Key::volumeUp}, Case{VolumeKey::volumeDown, Key::volumeDown},
                          Case{VolumeKey::mute, Key::mute}}) {
        EXPECT_EQ(MediaKeyTap::routerKey(c.grabbed), c.routed) << static_cast<int>(c.grabbed);
    }
}

TEST(MediaKeyTap, StartReportsActiveAndAskedTheKeyGrabCheckToLookAgain) {
    TapRig rig;
    rig.tap->start();
    EXPECT_TRUE(rig.tap->isRunning());
    EXPECT_THAT(rig.reports, ElementsAre("active"));
    EXPECT_THAT(rig.running, ElementsAre(true));
    // A start changes who holds the keys, so an earlier answer about them can no longer be relied
    // on.
    EXPECT_EQ(rig.keyGrabMarkedStale, 1);

    rig.tap->start();  // already running: only re-reported
    EXPECT_EQ(rig.grab->startCalls, 1);
    EXPECT_THAT(rig.reports, ElementsAre("active", "active"));

    rig.tap->setEnabled(false);
    EXPECT_FALSE(rig.tap->isRunning());
    EXPECT_THAT(rig.reports, ElementsAre("active", "active", "inactive"));
    EXPECT_THAT(rig.running, ElementsAre(true, false));

    // After being switched off, the tap grabs the keys again, hence a second start call on the
    // grab.
    rig.tap->restart();
    EXPECT_EQ(rig.grab->startCalls, 2);
    EXPECT_TRUE(rig.tap->isRunning());
}

TEST(MediaKeyTap, KeysHeldElsewhereReportInactiveAndRefreshOnce) {
    TapRig rig;
    rig.grab->keysFree = false;
    rig.tap->start();
    rig.tap->start();
    EXPECT_FALSE(rig.tap->isRunning());
    EXPECT_THAT(rig.reports, ElementsAre("inactive", "inactive"));
    EXPECT_EQ(rig.refreshesScheduled, 1) << "a refresh re-reads the key grab check; a second failure must not loop";
    // Each failed attempt marks the check stale, though only the first one schedules a refresh.
    EXPECT_EQ(rig.keyGrabMarkedStale, 2);

    rig.grab->keysFree = true;
    rig.tap->start();
    EXPECT_TRUE(rig.tap->isRunning());
}

TEST(MediaKeyTap, KeyDownStepsTheVolumeAndKeyUpPassesThrough) {
    TapRig rig;
    rig.tap->start();
    // Starting has already reported "active" and logged port calls; clearing both leaves just what
    // the presses cause.
    rig.reports.clear();
    rig.ports.clearLog();

    rig.press(VolumeKey::volumeUp);
    EXPECT_THAT(rig.reports, ElementsAre("recorded Volume Up key"));
    // One step is 1 / 16, so 0.5 becomes 0.5625. Such sixteenths are exact in a double, which
    // allows EXPECT_EQ.
    EXPECT_EQ(rig.ports.systemVolume->volume.level, 0.5625);
    EXPECT_EQ(rig.refreshesScheduled, 1);
    EXPECT_THAT(rig.appliedPercents, ElementsAre(56));

    rig.press(VolumeKey::volumeUp, false);
    rig.press(VolumeKey::mute, false);
    // Key-up events add neither a report nor a volume write, so both counts stay at one.
    EXPECT_EQ(rig.reports.size(), 1U);
    EXPECT_EQ(rig.volumeWrites(), 1U);

    // Auto-repeat: each key-down is another step.
    for (int i = 0; i < 3; ++i) {
        rig.press(VolumeKey::volumeDown);
    }
    // Three steps down take off 0.1875 and leave 0.375.
    EXPECT_EQ(rig.ports.systemVolume->volume.level, 0.5625 - 3 * 0.0625);
    rig.press(VolumeKey::mute);
    EXPECT_TRUE(rig.ports.systemVolume->volume.isMuted);
}

TEST(MediaKeyTap, PressesThatIssueNoCommand) {
    struct Case {
        std::string name;
        bool enabled;
        PermissionStatus volumeKeys;
        bool refreshes;
    };
    // In both rows the key is recorded but the volume stays as it is. With control off the
    // permissions are not even read; with the keys denied they are read again.
    const std::vector<Case> cases{
        {"control off", false, PermissionStatus::granted, false},
        {"keys not ours", true, PermissionStatus::denied, true},
    };
    for (const auto& c : cases) {
        TapRig rig;
        rig.tap->start();
        (void)rig.controller.setEnabled(c.enabled);
        // The permission is withdrawn after the start, so the tap is already running when the
        // press arrives.
        rig.ports.permissions->permissions.volumeKeys = c.volumeKeys;
        rig.reports.clear();
        rig.ports.clearLog();

        rig.press(VolumeKey::volumeUp);
        EXPECT_THAT(rig.reports, ElementsAre("recorded Volume Up key")) << c.name;
        EXPECT_EQ(rig.volumeWrites(), 0U) << c.name;
        // The refreshes column is about permission calls reaching the port, not about
        // scheduleRefresh, which stays at zero in both rows.
        EXPECT_EQ(rig.ports.log->count("permissions.") > 0, c.refreshes) << c.name;
        EXPECT_EQ(rig.refreshesScheduled, 0) << c.name;
        EXPECT_TRUE(rig.appliedPercents.empty()) << c.name;
    }
}

TEST(MediaKeyTap, ShortcutPressesNeedNoGrabAndAreNotRecorded) {
    TapRig rig;
    rig.ports.permissions->permissions.volumeKeys = PermissionStatus::denied;
    // The tap is never started here and the key permission is denied, yet the volume steps from
    // 0.5 to 0.4375: a shortcut does not depend on the grab. Switching control off still stops it,
    // as below.
    rig.tap->pressFromShortcut(Key::volumeDown);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.reports.empty());
    EXPECT_EQ(rig.ports.systemVolume->volume.level, 0.4375);
    EXPECT_THAT(rig.appliedPercents, ElementsAre(44));

    (void)rig.controller.setEnabled(false);
    rig.tap->pressFromShortcut(Key::volumeDown);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ports.systemVolume->volume.level, 0.4375) << "control off";
}

TEST(MediaKeyTap, LostDisplayEndsTheTapAndMappingChangesRecheckTheKeyGrab) {
    TapRig rig;
    rig.tap->start();
    rig.grab->changeMapping();
    // The start gave the first mark and the mapping change the second; losing the display adds the
    // third.
    EXPECT_EQ(rig.keyGrabMarkedStale, 2);
    EXPECT_TRUE(rig.tap->isRunning());

    rig.grab->loseDisplay();
    // The loss is checked after a pass of the event loop, so handling it may be deferred.
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.tap->isRunning());
    EXPECT_EQ(rig.reports.back(), "inactive");
    EXPECT_THAT(rig.running, ElementsAre(true, false));
    EXPECT_EQ(rig.keyGrabMarkedStale, 3);
    EXPECT_EQ(rig.refreshesScheduled, 1);

    rig.press(VolumeKey::volumeUp);
    EXPECT_EQ(rig.volumeWrites(), 0U);
}

TEST(MediaKeyTap, QueuedPressesDoNothingOnceTheTapIsGone) {
    TapRig rig;
    rig.tap->start();
    // Delivers directly instead of through press(), which would process events before the tap is
    // destroyed.
    rig.grab->deliver({VolumeKey::volumeUp, true});
    // The tap goes away with the press still undelivered; running the loop afterwards must neither
    // reach the controller nor touch the destroyed tap.
    rig.tap.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.ports.log->callsStartingWith("systemVolume.setVolume(").empty());
}

}  // namespace
}  // namespace kelvane::testing
