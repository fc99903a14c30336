/*
 * Runs the whole equalizer screen on a real GlassDialViewState and checks both directions: what a
 * snapshot makes the screen show, and what clicks, drags and accessibility actions ask for. The
 * fixture's show() builds the state from a snapshot, hooks up callbacks that append a string to
 * calls, and then loads the scene on that state. Later snapshots go in through state->update(),
 * followed by settle() before the items are read again. The boost hint's wait runs on a fake main
 * thread, so tests move time forward themselves with advanceBy() instead of sleeping.
 */
#include "QmlScene.h"

#include "app/EQBoostHintDismissal.h"
#include "app/GlassDialViewState.h"
#include "core/EQProfile.h"
#include "core/GlassDialSnapshot.h"
#include "core/SetupGuideSnapshot.h"
#include "platform/fake/FakeMainThread.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvane {
namespace {

using namespace std::chrono_literals;
using test::QmlScene;

const QString screenSource = R"(
import QtQuick
import Kelvane 1.0
EqualizerDetailView {}
)";

// An output running through the software pipeline with an edited, enabled profile.
GlassDialSnapshot availableSnapshot() {
    GlassDialSnapshot snapshot;
    snapshot.outputName = "LG HDR 4K";
    snapshot.eqAvailable = true;
    snapshot.eqEnabled = true;
    std::vector<EQBand> bands = EQBand::defaults();
    // One gain per default band, in band order. The loop runs over the defaults, so this array
    // must have an entry for each of them.
    const double gains[5] = {4.0, 1.5, 0.0, -3.0, 6.0};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i] = bands[i].settingGain(gains[i]);
    }
    // The custom preset goes with the hand-set gains, so none of the fixed presets should appear
    // selected.
    snapshot.eqProfile = EQProfile(true, EQPresetName::custom, bands, -2.0);
    snapshot.eqLevels = SoundLevelSnapshot(0.5, 0.5, 0.75, 0.2, false);
    return snapshot;
}

GlassDialSnapshot unavailableSnapshot(bool canSwitch) {
    GlassDialSnapshot snapshot;
    snapshot.outputName = "LG HDR 4K";
    snapshot.eqAvailable = false;
    snapshot.eqCanSwitchToSoftware = canSwitch;
    snapshot.eqUnavailableReason = "DDC/CI hardware mode";
    // The profile is left enabled on purpose: the screen must show the switch as off because the
    // equalizer is unavailable, not because the profile is off.
    snapshot.eqProfile = EQProfile(true, EQPresetName::voice, std::nullopt, 0.0);
    return snapshot;
}

// The screen on a real view state whose callbacks write down what they were asked.
class EqualizerScreen : public ::testing::Test {
protected:
    // The queue is set on the class, not on one hint, so it has to be in place before show() loads
    // a scene that may contain the hint.
    void SetUp() override { EQBoostHintDismissal::useTaskQueue(&mainThread); }
    void TearDown() override {
        // Destroying a scene with a visible hint still calls the dismiss callback, which appends
        // to calls. It therefore happens here, while the state and the fixture's members are alive
        // and the queue is still set.
        scene.reset();
        // The setting outlives the fixture, so it must not go on pointing at this fixture's
        // mainThread.
        EQBoostHintDismissal::useTaskQueue(nullptr);
    }

    void show(const GlassDialSnapshot& snapshot) {
        // The scene holds a plain pointer to the view state, so the old scene goes before the
        // state is replaced. This matters when a test calls show() more than once.
        scene.reset();
        state = std::make_unique<GlassDialViewState>(snapshot, SetupGuideSnapshot{});
        // This runs before the callbacks are installed, so opening the equalizer leaves no "screen
        // changed" in calls.
        state->showEqualizer();
        state->onEQToggle = [this](bool enabled) { calls.push_back(enabled ? "toggle on" : "toggle off"); };
        state->onEQPreset = [this](EQPresetName preset) {
            calls.push_back("preset " + std::string(rawValue(preset)));
        };
        state->onEQBandChange = [this](std::int64_t id, double gain) {
            // std::to_string prints a double with six decimals, so a gain of 12 is expected as
            // "12.000000".
            calls.push_back("band " + std::to_string(id) + " " + std::to_string(gain));
        };
        state->onEQPreampChange = [this](double dB) { calls.push_back("preamp " + std::to_string(dB)); };
        state->onEQReset = [this](bool confirm) { calls.push_back(confirm ? "reset asking" : "reset"); };
        state->onDismissBoostHint = [this] { calls.push_back("dismiss hint"); };
        state->onSwitchToSoftwareProcessing = [this] { calls.push_back("switch to software"); };
        state->onScreenChanged = [this] { calls.push_back("screen changed"); };
        scene = std::make_unique<QmlScene>(screenSource, QVariantMap{{"viewState", QVariant::fromValue(state.get())}},
                                           QSizeF(344, 502), false);
        // A failed assertion in a helper only returns from the helper. Tests wrap show() in
        // ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_NE(scene->root(), nullptr) << scene->errors().toStdString();
    }

    // For items that must exist: a missing one is reported under its name. Where absence is a
    // valid outcome, shown() is used instead.
    QQuickItem* item(const char* name) {
        QQuickItem* found = scene->find(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    // An item that was never created counts as not shown, the same as one that exists but is
    // hidden, so tests don't depend on how the screen leaves it out.
    bool shown(const char* name) {
        QQuickItem* found = scene->find(name);
        return found != nullptr && found->isVisible();
    }

    platform::FakeMainThread mainThread;
    std::unique_ptr<GlassDialViewState> state;
    // Declared after state and so destroyed before it, because the scene refers to the state by a
    // plain pointer.
    std::unique_ptr<QmlScene> scene;
    // The requests in the order they were made. Tests compare the whole list, so an unexpected
    // extra request fails as well.
    std::vector<std::string> calls;
};

TEST_F(EqualizerScreen, AvailableBodyShowsTheProfile) {
    ASSERT_NO_FATAL_FAILURE(show(availableSnapshot()));
    EXPECT_EQ(scene->root()->height(), 464.0);
    EXPECT_EQ(scene->root()->property("tone").toString(), "equalizer");
    EXPECT_EQ(text("title"), "Equalizer");
    EXPECT_EQ(text("switchText"), "ON");
    EXPECT_EQ(text("preampValue"), "-2 dB");
    EXPECT_EQ(text("outputName"), "LG HDR 4K");
    EXPECT_FALSE(shown("boostHint"));
    EXPECT_FALSE(shown("unavailableTitle"));
    EXPECT_TRUE(shown("bandsCard"));
    for (const char* preset : {"preset_flat", "preset_voice", "preset_movie", "preset_music", "preset_night"}) {
        EXPECT_FALSE(item(preset)->property("selected").toBool()) << preset;
    }
    EXPECT_TRUE(item("preset_custom")->property("selected").toBool());
    QQuickItem* low = item("band_0");
    EXPECT_EQ(test::findItem(low, "gain")->property("text").toString(), "+4");
    EXPECT_EQ(test::findItem(item("band_2"), "gain")->property("text").toString(), "0");
    EXPECT_EQ(test::findItem(item("band_3"), "gain")->property("text").toString(), "-3");
    EXPECT_EQ(test::findItem(item("band_2"), "label")->property("text").toString(), "MID");
    EXPECT_EQ(test::findItem(item("band_2"), "hz")->property("text").toString(), "1k");
    // The scene is 502 high to leave room for the boost hint, while the card without it is 464, so
    // the image is cut to the card before the comparison.
    EXPECT_EQ(test::compareWithReference(scene->render().copy(0, 0, 344, 464), "equalizer_available").toStdString(),
              "");
}

// "-12" sits level with the sliders' bottom, clear of the first band's "LOW" below it.
TEST_F(EqualizerScreen, ScaleLabelKeepsClearOfTheBandLabels) {
    ASSERT_NO_FATAL_FAILURE(show(availableSnapshot()));
    QQuickItem* scale = item("scaleBottom");
    QQuickItem* low = test::findItem(item("band_0"), "label");
    QQuickItem* track = test::findItem(item("band_0"), "track");
    // The three items have different parents, so their boxes are brought into scene coordinates
    // before they are compared.
    const QRectF scaleBox = scale->mapRectToScene(QRectF(0, 0, scale->width(), scale->height()));
    // The implicit width is that of the text itself; the item may be laid out wider than its
    // letters.
    const QRectF lowBox = low->mapRectToScene(QRectF(0, 0, low->implicitWidth(), low->height()));
    const QRectF trackBox = track->mapRectToScene(QRectF(0, 0, track->width(), track->height()));
    // Growing the box by 3 points on each side demands a real gap: labels that merely avoid
    // overlapping would still fail.
    EXPECT_FALSE(scaleBox.adjusted(-3, -3, 3, 3).intersects(lowBox)) << "-12 crowds LOW";
    EXPECT_NEAR(scaleBox.bottom(), trackBox.bottom(), 6) << "-12 is level with the sliders' bottom";
}

TEST_F(EqualizerScreen, ControlsActThroughTheViewState) {
    ASSERT_NO_FATAL_FAILURE(show(availableSnapshot()));
    scene->click(item("preset_movie"));
    scene->click(item("eqSwitch"));
    scene->click(item("resetButton"));
    QQuickItem* slider = item("preampSlider");
    // One point short of the right end still snaps to the upper bound of 6 dB. Press and release
    // together give a single request, since the release sends nothing.
    scene->press(slider, {slider->width() - 1, 8});
    scene->release(slider, {slider->width() - 1, 8});
    QQuickItem* track = test::findItem(item("band_3"), "track");
    scene->press(track, {11, 1});
    scene->release(track, {11, 1});
    // Going back comes last because it leaves the equalizer screen, whose controls the earlier
    // steps need.
    scene->click(item("backButton"));
    EXPECT_EQ(calls, (std::vector<std::string>{"preset movie", "toggle off", "reset", "preamp 6.000000",
                                               "band 3 12.000000", "screen changed"}));
    // Nothing focused this band explicitly; pressing its track did.
    EXPECT_EQ(state->focusedEQBandID(), std::optional<std::int64_t>(3));
    EXPECT_EQ(state->screen(), GlassDialViewState::Screen::dial);
}

TEST_F(EqualizerScreen, ADragGoesOnWhileSnapshotsArrive) {
    ASSERT_NO_FATAL_FAILURE(show(availableSnapshot()));
    QQuickItem* track = test::findItem(item("band_2"), "track");
    ASSERT_NE(track, nullptr);
    scene->press(track, {11, 61});
    // The controller's answer to the press (MID moved) arrives in the middle of the drag.
    GlassDialSnapshot answer = availableSnapshot();
    // The answer carries a gain of 6, which matches neither the press (0) nor the later move (12).
    // The drag must follow the pointer's position whatever gain arrives meanwhile.
    answer.eqProfile = answer.eqProfile.settingBand(2, 6.0);
    answer.eqLevels = SoundLevelSnapshot(0.3, 0.2, 0.4, 0.3, false);
    state->update(answer);
    scene->settle();
    // The same item has to survive the update, because the drag in progress belongs to the item
    // that was pressed. A rebuilt column would have a new track that never saw the press.
    EXPECT_EQ(test::findItem(item("band_2"), "track"), track) << "the column was rebuilt under the pointer";
    scene->moveTo(track, {11, 1});
    scene->release(track, {11, 1});
    EXPECT_EQ(calls, (std::vector<std::string>{"band 2 0.000000", "band 2 12.000000"}));
}

TEST_F(EqualizerScreen, FocusedBandWearsTheRing) {
    ASSERT_NO_FATAL_FAILURE(show(availableSnapshot()));
    state->focusEQBand(3);
    scene->settle();
    for (int id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        const QString name = "band_" + QString::number(id);
        EXPECT_EQ(scene->find(name)->property("focused").toBool(), id == 3);
    }
}

TEST_F(EqualizerScreen, ProfileOffDimsButStillTakesDrags) {
    GlassDialSnapshot snapshot = availableSnapshot();
    snapshot.eqProfile = snapshot.eqProfile.settingEnabled(false);
    ASSERT_NO_FATAL_FAILURE(show(snapshot));
    EXPECT_EQ(text("switchText"), "OFF");
    // opacity() is an item's own value, without that of its ancestors, so the dimming of the
    // sections and that of a band's fill are checked separately.
    EXPECT_DOUBLE_EQ(item("preampSection")->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(item("bandsCard")->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(test::findItem(item("band_0"), "fill")->opacity(), 0.4);
    QQuickItem* track = test::findItem(item("band_1"), "track");
    // One point above the track's lower end snaps to -12, so the full range still works with the
    // profile off.
    scene->press(track, {11, 121});
    scene->release(track, {11, 121});
    scene->click(item("eqSwitch"));
    EXPECT_EQ(calls, (std::vector<std::string>{"band 1 -12.000000", "toggle on"}));
}

TEST_F(EqualizerScreen, MeterExampleAndItsSpokenValue) {
    ASSERT_NO_FATAL_FAILURE(show(availableSnapshot()));
    QAccessibleInterface* meter = QAccessible::queryAccessibleInterface(item("meter"));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->text(QAccessible::Name), "Output level");
    // The spoken value is the louder peak: 0.75 against 0.2 is read as 75 percent, although both
    // levels are 0.5.
    EXPECT_EQ(meter->text(QAccessible::Description), "75 percent, no clipping");
    EXPECT_EQ(item("clipText")->property("text").toString(), "CLIP");

    GlassDialSnapshot clipping = availableSnapshot();
    clipping.eqLevels = SoundLevelSnapshot(1.0, 0.9, 1.0, 0.95, true);
    // The interface obtained above is used again after the update, so the check also covers an
    // element that a screen reader already holds.
    state->update(clipping);
    scene->settle();
    EXPECT_EQ(meter->text(QAccessible::Description), "100 percent, clipping");
}

TEST_F(EqualizerScreen, SwitchIsAScreenReaderToggle) {
    ASSERT_NO_FATAL_FAILURE(show(availableSnapshot()));
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(item("eqSwitch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(QAccessible::Name), "Equalizer");
    EXPECT_TRUE(toggle->state().checked);
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The profile starts enabled, so toggling asks for off. The action goes through the same
    // callback as a click.
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle off"}));
}

TEST_F(EqualizerScreen, UnavailableBodyExplainsAndOffersOneAction) {
    struct Case {
        std::string name;
        bool canSwitch;
        QString button;
        std::vector<std::string> pressed;
    };
    const std::vector<Case> cases{
        {"nothing to offer", false, "", {}},
        {"switch to software", true, "Switch to software mode", {"switch to software"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through both cases, so requests from the first must not count in the
        // second.
        calls.clear();
        ASSERT_NO_FATAL_FAILURE(show(unavailableSnapshot(c.canSwitch)));
        EXPECT_EQ(scene->root()->height(), 300.0);
        EXPECT_EQ(scene->root()->property("tone").toString(), "unavailable");
        EXPECT_EQ(text("unavailableTitle"), "EQ unavailable");
        EXPECT_TRUE(text("explanation").contains("DDC/CI hardware mode</font></b>. EQ requires"));
        EXPECT_FALSE(shown("bandsCard"));
        EXPECT_EQ(text("switchText"), "OFF") << "whatever the profile says";
        // This click must leave no trace; the comparison at the end of the case expects only what
        // the action button adds.
        scene->click(item("eqSwitch"));
        EXPECT_EQ(shown("unavailableAction"), !c.button.isEmpty());
        EXPECT_EQ(shown("processingNote"), !c.button.isEmpty());
        if (!c.button.isEmpty()) {
            EXPECT_EQ(text("actionText"), c.button);
            scene->click(item("unavailableAction"));
        }
        EXPECT_EQ(calls, c.pressed) << "the switch ignores clicks";
    }
    // The scene left over from the loop is that of the last case, so the reference image shows the
    // screen with the action button. Reordering the cases would change what is compared.
    EXPECT_EQ(test::compareWithReference(scene->render().copy(0, 0, 344, 300), "equalizer_unavailable").toStdString(),
              "");
}

TEST_F(EqualizerScreen, BoostHintGrowsTheCardAndGoesAfterFourSeconds) {
    GlassDialSnapshot snapshot = availableSnapshot();
    snapshot.eqBoostHintVisible = true;
    ASSERT_NO_FATAL_FAILURE(show(snapshot));
    EXPECT_EQ(scene->root()->height(), 502.0);
    EXPECT_TRUE(shown("boostHint"));
    EXPECT_EQ(test::compareWithReference(scene->render().copy(0, 0, 344, 502), "equalizer_boost_hint").toStdString(),
              "");
    // 3999 ms and then 1 ms pin the wait to exactly 4 seconds: nothing is asked just before, and
    // one dismissal is asked at the moment itself.
    mainThread.advanceBy(3999ms);
    EXPECT_TRUE(calls.empty());
    mainThread.advanceBy(1ms);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss hint"});

    // The controller clears the flag; the card shrinks back and nothing more is asked.
    state->update(availableSnapshot());
    scene->settle();
    EXPECT_EQ(scene->root()->height(), 464.0);
    EXPECT_FALSE(shown("boostHint"));
    mainThread.advanceBy(10s);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss hint"});
}

TEST_F(EqualizerScreen, BoostHintGoesAtOnceWhenPressed) {
    GlassDialSnapshot snapshot = availableSnapshot();
    snapshot.eqBoostHintVisible = true;
    ASSERT_NO_FATAL_FAILURE(show(snapshot));
    // The clock isn't advanced in this test, so the request can only come from the press.
    scene->click(item("boostHint"));
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss hint"});
}

TEST_F(EqualizerScreen, BoostHintLeavingTheScreenEndsItsWaitAndDismisses) {
    GlassDialSnapshot snapshot = availableSnapshot();
    snapshot.eqBoostHintVisible = true;
    ASSERT_NO_FATAL_FAILURE(show(snapshot));
    mainThread.advanceBy(1s);
    // Hiding the screen one second into the wait dismisses the hint at once instead of after the
    // remaining three seconds.
    scene->root()->setVisible(false);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss hint"});
    // Ten seconds go well past the moment the wait would have ended, so a wait still pending would
    // add a second request.
    mainThread.advanceBy(10s);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss hint"}) << "the cancelled wait does nothing";
}

TEST_F(EqualizerScreen, BoostHintTornDownWithTheViewDismisses) {
    GlassDialSnapshot snapshot = availableSnapshot();
    snapshot.eqBoostHintVisible = true;
    ASSERT_NO_FATAL_FAILURE(show(snapshot));
    // Only the scene is destroyed; the state and calls stay alive, so the dismissal sent during
    // the teardown can be recorded.
    scene.reset();
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss hint"});
    // The fake queue is still in place, so a wait that outlived the view would run here and show
    // up as another entry.
    mainThread.advanceBy(10s);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss hint"});
}

}  // namespace
}  // namespace kelvane
