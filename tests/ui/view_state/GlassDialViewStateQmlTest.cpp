/*
 * Runs a small QML item against the C++ view state to check what screens can read, what they
 * cannot write and which operations they can call. The fixture builds the state from two snapshots
 * and passes it to the item as a required property; a test then changes the state from C++ or
 * calls a function of the item, and reads the item's bound properties back. One binding counts its
 * own evaluations, which tells a whole snapshot update from one that carries new levels alone.
 */
#include "app/GlassDialViewState.h"
#include "app/QmlTypes.h"
#include "fixtures/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// A view that reads the view state the way the screens do.
constexpr char kProbe[] = R"(
import QtQuick
import Kelvane 1.0
Item {
    required property var viewState
    property var counter: ({ evaluations: 0 })
    readonly property var percent: { counter.evaluations++; return viewState.snapshot.levelPercent }
    readonly property string firstBand: viewState.snapshot.eqProfile.bands[0].label
    readonly property real firstGain: viewState.snapshot.eqProfile.band(0).gainDB
    readonly property string preset: viewState.snapshot.eqProfile.preset
    readonly property string kind: viewState.snapshot.modeKind
    readonly property real levelL: viewState.snapshot.eqLevels.levelL
    readonly property real meterL: viewState.levels.levelL
    readonly property string summary: viewState.setupSnapshot.outputSummary
    readonly property string screen: viewState.screenName
    readonly property var focusedBand: viewState.focusedEQBandID
    function evaluations() { return counter.evaluations }
    function tryToChange() {
        try { viewState.snapshot.levelPercent = 99 } catch (e) {}
        try { viewState.snapshot = null } catch (e) {}
        try { viewState.screen = 2 } catch (e) {}
        try { viewState.showsMoreActions = true } catch (e) {}
        try { viewState.snapshot.eqProfile.bands[0].gainDB = 12 } catch (e) {}
        try { viewState.snapshot.eqProfile.bands.pop() } catch (e) {}
        try { viewState.setupSnapshot.outputSummary = "changed" } catch (e) {}
        return [viewState.snapshot.levelPercent, viewState.snapshot.eqProfile.bands.length,
                viewState.snapshot.eqProfile.bands[0].gainDB, viewState.setupSnapshot.outputSummary]
    }
    function goToEqualizer() { viewState.showEqualizer() }
    function nudge() { viewState.adjustFocusedEQBand(0.5) }
}
)";

class ViewStateQmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before the engine, and the types must be registered
        // before the component is compiled, or its import of Kelvane 1.0 fails.
        kelvane::testing::qtTestApplication();
        registerKelvaneQmlTypes();
        engine = std::make_unique<QQmlEngine>();
        GlassDialSnapshot snapshot;
        snapshot.levelPercent = 40;
        SetupGuideSnapshot setup;
        setup.outputSummary = "LG HDR 4K - Software";
        state = std::make_unique<GlassDialViewState>(snapshot, setup);
        QQmlComponent component(engine.get());
        // The source comes from memory; the URL only gives the component a base address and a name
        // for error messages.
        component.setData(kProbe, QUrl(QStringLiteral("qrc:/probe.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // A required property has to be set while the object is created, so assigning viewState
        // afterwards would be too late. The variant carries a bare pointer and the fixture keeps
        // ownership of the state.
        view.reset(
            component.createWithInitialProperties({{QStringLiteral("viewState"), QVariant::fromValue(state.get())}}));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    }

    QVariant read(const char* name) const { return view->property(name); }

    // Members are destroyed in reverse order: first the view with its bindings, then the state
    // they read, then the engine that runs them. Moving these lines would change that.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<GlassDialViewState> state;
    std::unique_ptr<QObject> view;
};

TEST_F(ViewStateQmlTest, ViewsReadTheSnapshotsThroughValues) {
    EXPECT_EQ(read("percent").toLongLong(), 40);
    EXPECT_EQ(read("firstBand").toString(), QStringLiteral("LOW"));
    EXPECT_EQ(read("preset").toString(), QStringLiteral("flat"));
    EXPECT_EQ(read("kind").toString(), QStringLiteral("unavailable"));
    EXPECT_EQ(read("summary").toString(), QStringLiteral("LG HDR 4K - Software"));
    EXPECT_EQ(read("screen").toString(), QStringLiteral("dial"));
    // With no focused band the property holds undefined, which reads as an invalid QVariant. That
    // keeps it apart from band 0, which is a valid id.
    EXPECT_FALSE(read("focusedBand").isValid());

    // This is a copy, so the edits below reach the view only through update().
    GlassDialSnapshot next = state->snapshot();
    next.levelPercent = 75;
    next.modeKind = GlassDialModeKind::software;
    next.eqProfile = next.eqProfile.selectingPreset(EQPresetName::voice);
    next.eqLevels = SoundLevelSnapshot(0.25, 0.5, 0.5, 0.75, false);
    state->update(next);
    EXPECT_EQ(read("percent").toLongLong(), 75);
    EXPECT_EQ(read("kind").toString(), QStringLiteral("software"));
    EXPECT_EQ(read("preset").toString(), QStringLiteral("voice"));
    // The expected gain is taken from the profile itself, so the test holds whatever the voice
    // preset uses. It also requires band(0) in QML and the front of the list to be the same band.
    EXPECT_DOUBLE_EQ(read("firstGain").toDouble(), next.eqProfile.bands.front().gainDB);
    EXPECT_DOUBLE_EQ(read("levelL").toDouble(), 0.25);
}

TEST_F(ViewStateQmlTest, AnEqualUpdateStillReEvaluatesTheViews) {
    // An untyped QML function returns a QVariant, so the return argument must have that type. The
    // counter is a plain JavaScript object whose changes send no signal, so counting inside the
    // binding does not trigger it again.
    const auto evaluations = [&] {
        QVariant count;
        QMetaObject::invokeMethod(view.get(), "evaluations", Q_RETURN_ARG(QVariant, count));
        return count.toInt();
    };
    const int before = evaluations();
    // An equal snapshot is not filtered out: it is announced once, and the binding runs exactly
    // one more time.
    state->update(state->snapshot());
    EXPECT_EQ(evaluations(), before + 1);
}

TEST_F(ViewStateQmlTest, NewLevelsAloneReachOnlyTheMeters) {
    const auto evaluations = [&] {
        QVariant count;
        QMetaObject::invokeMethod(view.get(), "evaluations", Q_RETURN_ARG(QVariant, count));
        return count.toInt();
    };
    int levelsPublished = 0;
    // The lambda refers to a local counter, so no levels may be published after the test body
    // ends.
    QObject::connect(state.get(), &GlassDialViewState::levelsChanged, [&] { ++levelsPublished; });
    const int before = evaluations();
    state->updateLevels(SoundLevelSnapshot(0.25, 0.5, 0.5, 0.75, true));
    EXPECT_EQ(evaluations(), before) << "the rest of the screen is not re-read";
    EXPECT_DOUBLE_EQ(read("meterL").toDouble(), 0.25);
    // The stored snapshot takes the new levels in even though its readers were not told. A copy
    // made from it later therefore starts from current levels.
    EXPECT_EQ(state->snapshot().eqLevels, SoundLevelSnapshot(0.25, 0.5, 0.5, 0.75, true));
    EXPECT_EQ(state->snapshot().levelPercent, 40) << "the rest of the snapshot is kept";

    // A whole snapshot brings its own levels to the meters.
    GlassDialSnapshot next = state->snapshot();
    next.eqLevels = SoundLevelSnapshot(0.125, 0.0, 0.25, 0.0, false);
    state->update(next);
    // One signal came from updateLevels() and one from update().
    EXPECT_EQ(levelsPublished, 2);
    EXPECT_DOUBLE_EQ(read("meterL").toDouble(), 0.125);
}

TEST_F(ViewStateQmlTest, ViewsCannotChangeWhatTheyRead) {
    QVariant seen;
    // Each write in the QML function has its own try block, so one that throws does not keep the
    // next from being tried.
    ASSERT_TRUE(QMetaObject::invokeMethod(view.get(), "tryToChange", Q_RETURN_ARG(QVariant, seen)));
    EXPECT_EQ(seen.toList(), (QVariantList{40, 5, 0.0, QStringLiteral("LG HDR 4K - Software")}))
        << "what the views read back is unchanged";
    // The state is checked from C++ too, because a view could read back a fresh value while its
    // write had gone elsewhere.
    EXPECT_EQ(state->snapshot().levelPercent, 40);
    EXPECT_EQ(state->snapshot().eqProfile.bands.size(), 5U);
    EXPECT_EQ(state->snapshot().eqProfile.bands.front().gainDB, 0.0);
    EXPECT_EQ(state->setupSnapshot().outputSummary, "LG HDR 4K - Software");
    EXPECT_EQ(state->screen(), GlassDialViewState::Screen::dial);
    EXPECT_FALSE(state->showsMoreActions());
}

TEST_F(ViewStateQmlTest, ViewsActThroughTheOperations) {
    std::vector<std::string> log;
    // Both callbacks write to one log, which fixes their order as well. screenName() is read
    // inside the callback and must already give the new screen.
    state->onScreenChanged = [&] { log.push_back("screen changed to " + state->screenName().toStdString()); };
    state->onEQBandChange = [&](std::int64_t id, double gain) {
        log.push_back("band " + std::to_string(id) + " to " + std::to_string(gain));
    };
    QMetaObject::invokeMethod(view.get(), "goToEqualizer");
    QMetaObject::invokeMethod(view.get(), "nudge");
    // No band was picked beforehand, yet the nudge lands on band 0: its flat gain of 0.0 plus 0.5
    // is printed by std::to_string with six decimals.
    EXPECT_EQ(log, (std::vector<std::string>{"screen changed to equalizer", "band 0 to 0.500000"}));
    EXPECT_EQ(read("screen").toString(), QStringLiteral("equalizer"));
    EXPECT_EQ(read("focusedBand").toLongLong(), 0);
}

}  // namespace
}  // namespace kelvane
