/*
 * Checks the view state behind the dial, the equalizer and the setup guide on its own, with no
 * controller and no view. The fixture sends Qt notifications and std::function callbacks into one
 * log, so a test compares both what happened and in which order. Operations either change the view
 * state and notify, hand a request to a callback, or do both, with the state changed before the
 * callback runs. Callbacks stay empty until wireAllCallbacks() is called, which lets some tests
 * see the notifications alone.
 */
#include "app/GlassDialViewState.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using Screen = GlassDialViewState::Screen;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a screen is added. The final return covers a value outside the enumeration.
std::string screenName(Screen screen) {
    switch (screen) {
    case Screen::dial:
        return "dial";
    case Screen::setup:
        return "setup";
    case Screen::equalizer:
        return "equalizer";
    }
    return "?";
}

// A view state whose every notification and callback lands in one log, in order.
class ViewStateFixture : public ::testing::Test {
protected:
    ViewStateFixture() : state(GlassDialSnapshot(), SetupGuideSnapshot()) {
        // Builds a slot that logs a fixed name. Only the pointer is captured, which is fine for
        // the string literals passed here. The connections have no context object, so Qt calls the
        // slots directly during the emit and the log keeps the order of emission.
        const auto note = [this](const char* name) { return [this, name] { log.emplace_back(name); }; };
        QObject::connect(&state, &GlassDialViewState::snapshotChanged, note("snapshot"));
        QObject::connect(&state, &GlassDialViewState::setupSnapshotChanged, note("setupSnapshot"));
        // The screen is read back inside the slot, so the entry also proves that the new value was
        // in place before the notification went out. The tray entry below works the same way.
        QObject::connect(&state, &GlassDialViewState::screenChanged,
                         [this] { log.push_back("screen=" + screenName(state.screen())); });
        QObject::connect(&state, &GlassDialViewState::showsMoreActionsChanged, [this] {
            log.push_back(std::string("tray=") + (state.showsMoreActions() ? "shown" : "hidden"));
        });
        QObject::connect(&state, &GlassDialViewState::mediaKeyCaptureActiveChanged, note("captureActive"));
        QObject::connect(&state, &GlassDialViewState::lastMediaKeyCaptureDescriptionChanged, note("captureText"));
        QObject::connect(&state, &GlassDialViewState::focusedEQBandIDChanged, note("focus"));
    }

    // Each callback logs its name and, where it has one, its argument. Gains go through
    // std::to_string, which prints six decimals, so 2.0 appears in expected logs as 2.000000.
    void wireAllCallbacks() {
        state.onVolumeChange = [this](std::int64_t percent) {
            log.push_back("onVolumeChange " + std::to_string(percent));
        };
        state.onToggleMute = [this] { log.emplace_back("onToggleMute"); };
        state.onToggleEnable = [this] { log.emplace_back("onToggleEnable"); };
        state.onRefreshOutput = [this] { log.emplace_back("onRefreshOutput"); };
        state.onCopyDiagnostics = [this] { log.emplace_back("onCopyDiagnostics"); };
        state.onOpenSettings = [this] { log.emplace_back("onOpenSettings"); };
        state.onOpenSetupGuide = [this] { log.emplace_back("onOpenSetupGuide"); };
        state.onFinishSetup = [this] { log.emplace_back("onFinishSetup"); };
        state.onRequestVolumeKeys = [this] { log.emplace_back("onRequestVolumeKeys"); };
        state.onOpenAudioSettings = [this] { log.emplace_back("onOpenAudioSettings"); };
        // Reads the screen from the state, since the callback gets no argument; a callback that
        // ran before the assignment would log the old screen.
        state.onScreenChanged = [this] {
            log.push_back("onScreenChanged with screen=" + screenName(state.screen()));
        };
        state.onEQToggle = [this](bool enabled) {
            log.push_back(std::string("onEQToggle ") + (enabled ? "on" : "off"));
        };
        state.onEQPreset = [this](EQPresetName preset) {
            log.push_back("onEQPreset " + std::string(rawValue(preset)));
        };
        state.onEQBandChange = [this](std::int64_t id, double gain) {
            log.push_back("onEQBandChange " + std::to_string(id) + " " + std::to_string(gain));
        };
        state.onEQPreampChange = [this](double dB) { log.push_back("onEQPreampChange " + std::to_string(dB)); };
        state.onEQReset = [this](bool confirm) {
            log.push_back(std::string("onEQReset ") + (confirm ? "ask" : "no-ask"));
        };
        state.onDismissBoostHint = [this] { log.emplace_back("onDismissBoostHint"); };
        state.onSwitchToSoftwareProcessing = [this] { log.emplace_back("onSwitchToSoftwareProcessing"); };
        state.onQuit = [this] { log.emplace_back("onQuit"); };
    }

    void showTray() {
        // This is a toggle, so the tray must be hidden when showTray() is called; on an open tray
        // it would close it. The log is cleared so that the opening does not show up in expected
        // results.
        state.toggleMoreActions();
        log.clear();
    }

    // A snapshot whose profile has these bands.
    static GlassDialSnapshot withBands(std::vector<EQBand> bands) {
        GlassDialSnapshot snapshot;
        snapshot.eqProfile.bands = std::move(bands);
        return snapshot;
    }

    GlassDialViewState state;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ViewStateFixture, StartsOnTheDialWithTheGivenRecords) {
    GlassDialSnapshot snapshot;
    snapshot.outputName = "Studio Display";
    SetupGuideSnapshot setup;
    setup.outputSummary = "Studio Display - Software";
    const GlassDialViewState fresh(snapshot, setup);
    EXPECT_EQ(fresh.snapshot(), snapshot);
    EXPECT_EQ(fresh.setupSnapshot(), setup);
    EXPECT_EQ(fresh.screen(), Screen::dial);
    EXPECT_FALSE(fresh.showsMoreActions());
    EXPECT_FALSE(fresh.mediaKeyCaptureActive());
    EXPECT_EQ(fresh.lastMediaKeyCaptureDescription(), "No volume key events captured yet");
    EXPECT_EQ(fresh.focusedEQBandID(), std::nullopt);
    // A missing focus reaches the views as an invalid value and not as 0, because 0 is a usable
    // band id.
    EXPECT_FALSE(fresh.focusedEQBandIDValue().isValid());
}

TEST_F(ViewStateFixture, ScreenChangesClearTheTrayAssignTheScreenThenCallBack) {
    struct Case {
        const char* name;
        std::function<void(GlassDialViewState&)> before;
        std::function<void(GlassDialViewState&)> change;
        Log expected;
    };
    // For cases that start on the dial, where the loop has just put the state.
    const auto stay = [](GlassDialViewState&) {};
    const std::vector<Case> cases{
        {"showEqualizer",
         stay,
         [](auto& s) { s.showEqualizer(); },
         {"tray=hidden", "screen=equalizer", "onScreenChanged with screen=equalizer"}},
        {"showSetupGuide",
         stay,
         [](auto& s) { s.showSetupGuide(); },
         {"tray=hidden", "screen=setup", "onScreenChanged with screen=setup"}},
        {"showDial from the equalizer",
         [](auto& s) { s.showEqualizer(); },
         [](auto& s) { s.showDial(); },
         {"tray=hidden", "screen=dial", "onScreenChanged with screen=dial"}},
        {"showDial from the setup guide",
         [](auto& s) { s.showSetupGuide(); },
         [](auto& s) { s.showDial(); },
         {"tray=hidden", "screen=dial", "onScreenChanged with screen=dial"}},
        {"showDial on the dial", stay, [](auto& s) { s.showDial(); }, {"tray=hidden"}},
    };
    wireAllCallbacks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one state, so this undoes the screen the previous case left. It also
        // hides the tray, as does each screen change in before, so the toggle in showTray() is
        // sure to open it. The last case expects just the tray entry: showDial() on the dial
        // neither notifies a screen change nor calls back.
        state.showDial();
        c.before(state);
        showTray();
        c.change(state);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ViewStateFixture, EqualAssignmentsStillNotify) {
    state.update(state.snapshot());
    state.updateSetupSnapshot(state.setupSnapshot());
    state.hideMoreActions();
    state.updateMediaKeyCapture(false, "No volume key events captured yet");
    state.showEqualizer();
    // The pushes above only bring the state to the equalizer with known values; the next test
    // checks their notifications.
    log.clear();
    // Already on the equalizer, yet both the tray and the screen notify again, unlike showDial()
    // on the dial. No callbacks are wired, so no onScreenChanged entry appears.
    state.showEqualizer();
    state.focusEQBand(2);
    state.focusEQBand(2);
    EXPECT_EQ(log, (Log{"tray=hidden", "screen=equalizer", "focus", "focus"}));
}

TEST_F(ViewStateFixture, EqualPushesBeforeTheScreenChangeNotifyInOrder) {
    // The values pushed are the ones already held, including the starting capture text and a tray
    // that is hidden already. Each still notifies once, in the order of the calls.
    state.update(state.snapshot());
    state.updateSetupSnapshot(state.setupSnapshot());
    state.hideMoreActions();
    state.updateMediaKeyCapture(false, "No volume key events captured yet");
    EXPECT_EQ(log, (Log{"snapshot", "setupSnapshot", "tray=hidden", "captureActive", "captureText"}));
}

TEST_F(ViewStateFixture, UpdatesReplaceWhatTheViewsRead) {
    GlassDialSnapshot snapshot;
    snapshot.levelPercent = 64;
    snapshot.primaryDiagnostic = "DDC/CI is unavailable.";
    state.update(snapshot);
    EXPECT_EQ(state.snapshot(), snapshot);
    // The same snapshot as the views get it: the level as a number, the optional diagnostic split
    // into a flag and a text, and the text as a QString.
    EXPECT_EQ(state.snapshotValue().levelPercent(), 64);
    EXPECT_TRUE(state.snapshotValue().hasPrimaryDiagnostic());
    EXPECT_EQ(state.snapshotValue().primaryDiagnostic(), QStringLiteral("DDC/CI is unavailable."));

    state.updateMediaKeyCapture(true, "F12 volume up at 09:41:00");
    EXPECT_TRUE(state.mediaKeyCaptureActive());
    EXPECT_EQ(state.lastMediaKeyCaptureDescriptionText(), QStringLiteral("F12 volume up at 09:41:00"));
}

TEST_F(ViewStateFixture, TrayOperationsHideTheTrayBeforeCallingBack) {
    struct Case {
        const char* name;
        std::function<void(GlassDialViewState&)> operation;
        const char* callback;
    };
    const std::vector<Case> cases{
        {"copyDiagnosticsFromMore", [](auto& s) { s.copyDiagnosticsFromMore(); }, "onCopyDiagnostics"},
        {"openSettingsFromMore", [](auto& s) { s.openSettingsFromMore(); }, "onOpenSettings"},
        {"openSetupGuideFromMore", [](auto& s) { s.openSetupGuideFromMore(); }, "onOpenSetupGuide"},
        {"quit", [](auto& s) { s.quit(); }, "onQuit"},
    };
    wireAllCallbacks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the tray anew for each case, which works because the operation before it closed
        // it. Comparing the whole log proves both the order and that nothing else was notified.
        showTray();
        c.operation(state);
        EXPECT_EQ(log, (Log{"tray=hidden", c.callback}));
    }
}

TEST_F(ViewStateFixture, ThinOperationsCallTheirCallbackOnly) {
    struct Case {
        const char* name;
        std::function<void(GlassDialViewState&)> operation;
        std::string callback;
    };
    const std::vector<Case> cases{
        {"setVolumePercent", [](auto& s) { s.setVolumePercent(37); }, "onVolumeChange 37"},
        {"finishSetup", [](auto& s) { s.finishSetup(); }, "onFinishSetup"},
        {"requestVolumeKeys", [](auto& s) { s.requestVolumeKeys(); }, "onRequestVolumeKeys"},
        {"openAudioSettings", [](auto& s) { s.openAudioSettings(); }, "onOpenAudioSettings"},
        {"switchToSoftwareProcessing", [](auto& s) { s.switchToSoftwareProcessing(); },
         "onSwitchToSoftwareProcessing"},
        {"setEQEnabled", [](auto& s) { s.setEQEnabled(true); }, "onEQToggle on"},
        {"selectPreset", [](auto& s) { s.selectPreset(EQPresetName::night); }, "onEQPreset night"},
        {"selectPresetNamed", [](auto& s) { s.selectPresetNamed(QStringLiteral("movie")); }, "onEQPreset movie"},
        {"setEQPreamp", [](auto& s) { s.setEQPreamp(-2.0); }, "onEQPreampChange -2.000000"},
        {"resetEQ", [](auto& s) { s.resetEQ(false); }, "onEQReset no-ask"},
        {"dismissBoostHint", [](auto& s) { s.dismissBoostHint(); }, "onDismissBoostHint"},
        {"toggleMute", [](auto& s) { s.toggleMute(); }, "onToggleMute"},
        {"toggleEnable", [](auto& s) { s.toggleEnable(); }, "onToggleEnable"},
        {"refreshOutput", [](auto& s) { s.refreshOutput(); }, "onRefreshOutput"},
    };
    wireAllCallbacks();
    // Opened once for all cases. None of these operations may close the tray, and the check after
    // the loop relies on that: a single one hiding it would leave it hidden.
    showTray();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.operation(state);
        // The log must hold exactly one entry, so a notification sent along with the callback
        // would fail the case too.
        EXPECT_EQ(log, Log{c.callback});
    }
    EXPECT_TRUE(state.showsMoreActions());
}

TEST_F(ViewStateFixture, UnknownPresetNameDoesNothing) {
    wireAllCallbacks();
    // Names are matched with case: the preset's own name is "flat", so "Flat" finds nothing. A
    // null string is ignored in the same way.
    state.selectPresetNamed(QStringLiteral("Flat"));
    state.selectPresetNamed(QString());
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewStateFixture, OperationsWithoutCallbacksAreNoOps) {
    // No callback is set in this test, so each call must cope with an empty std::function, which
    // would throw if it were invoked.
    state.setVolumePercent(50);
    state.copyDiagnosticsFromMore();
    state.quit();
    state.finishSetup();
    state.setEQEnabled(true);
    state.selectPresetByIndex(2);
    state.resetEQ(true);
    state.toggleMute();
    state.showEqualizer();
    // Nothing is focused yet, so this picks the first band of the default profile, whose id is 0.
    // The focus is set although there is no callback to receive the new gain.
    state.adjustFocusedEQBand(0.5);
    EXPECT_EQ(state.screen(), Screen::equalizer);
    EXPECT_EQ(state.focusedEQBandID(), 0);
}

TEST_F(ViewStateFixture, SetEQBandFocusesBeforeTheCallbackEvenWithoutOne) {
    // With no callback wired, the focus still moves and notifies; only the request for a new gain
    // is dropped.
    state.setEQBand(3, 4.5);
    EXPECT_EQ(state.focusedEQBandID(), 3);
    EXPECT_EQ(log, (Log{"focus"}));

    wireAllCallbacks();
    // Replaces the logging callback with one that reads the focus while it runs. Seeing 1 for band
    // 1, and not the 3 left from above, shows that the focus was assigned first; -1 would stand
    // for no focus.
    state.onEQBandChange = [this](std::int64_t id, double) {
        log.push_back("callback sees focus " + std::to_string(state.focusedEQBandID().value_or(-1)) + " for " +
                      std::to_string(id));
    };
    log.clear();
    state.setEQBand(1, -3.0);
    EXPECT_EQ(log, (Log{"focus", "callback sees focus 1 for 1"}));
}

TEST_F(ViewStateFixture, SelectPresetByIndexCoversTheSixPresetsOnly) {
    struct Case {
        qint64 index;
        Log expected;
    };
    // 0 to 5 are the valid positions, with 6 and -1 just outside. The smallest qint64 guards
    // against narrowing before the range check: its low 32 bits are all zero, so cut to 32 bits it
    // would turn into 0 and select flat.
    const std::vector<Case> cases{
        {0, {"onEQPreset flat"}},
        {3, {"onEQPreset music"}},
        {5, {"onEQPreset custom"}},
        {6, {}},
        {-1, {}},
        {std::numeric_limits<qint64>::min(), {}},
    };
    wireAllCallbacks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        log.clear();
        state.selectPresetByIndex(c.index);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ViewStateFixture, AdjustFocusedBandStartsAtTheFirstBandAndKeepsIt) {
    wireAllCallbacks();
    // The ids differ from the positions, so the expected 7 shows that the focus holds the first
    // band's id and not its index 0.
    state.update(withBands({EQBand(7, 60.0, "LOW", 1.5), EQBand(8, 250.0, "L-MID", 0.0)}));
    log.clear();
    // With no focus yet, the first press takes band 7 and asks for 1.5 + 0.5 = 2.0. The second
    // finds band 7 focused and asks for 2.0 again, because the view state does not store the gain
    // it sends; a new value has to come back through update().
    state.adjustFocusedEQBand(0.5);
    state.adjustFocusedEQBand(0.5);
    // The snapshot did not change between the presses, so both start from 1.5.
    EXPECT_EQ(log, (Log{"focus", "onEQBandChange 7 2.000000", "focus", "onEQBandChange 7 2.000000"}));
    EXPECT_EQ(state.focusedEQBandID(), 7);
}

TEST_F(ViewStateFixture, AdjustFocusedBandEdgeCases) {
    struct Case {
        const char* name;
        std::vector<EQBand> bands;
        std::optional<std::int64_t> focus;
        double delta;
        Log expected;
        std::optional<std::int64_t> focusAfter;
    };
    // A focus whose id is in no band sends nothing and stays as it is; it does not fall back to
    // the first band. Gains go out as plain sums, so -3.0 - 0.5 is sent as -3.5 and limiting is
    // left to the receiver. Where two bands share id 2, the first one counts: 1.0 + 0.5 = 1.5, not
    // 5.5.
    const std::vector<Case> cases{
        {"no focus, no bands", {}, std::nullopt, 0.5, {}, std::nullopt},
        {"stale focus", {EQBand(0, 60.0, "LOW", 0.0)}, 9, 0.5, {}, 9},
        {"stale focus, no bands", {}, 9, -0.5, {}, 9},
        {"focused second band",
         {EQBand(0, 60.0, "LOW", 0.0), EQBand(1, 250.0, "L-MID", -3.0)},
         1,
         -0.5,
         {"focus", "onEQBandChange 1 -3.500000"},
         1},
        {"+12 is sent +12.5, unclamped",
         {EQBand(4, 12000.0, "HIGH", 12.0)},
         4,
         0.5,
         {"focus", "onEQBandChange 4 12.500000"},
         4},
        {"first of two bands with the same id",
         {EQBand(2, 60.0, "A", 1.0), EQBand(2, 90.0, "B", 5.0)},
         std::nullopt,
         0.5,
         {"focus", "onEQBandChange 2 1.500000"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, as there would otherwise be a focus left over from the one
        // before, and two cases need to start without any.
        GlassDialViewState fresh(withBands(c.bands), SetupGuideSnapshot());
        // Done before the connection below, so the notification from this setup does not land in
        // seen.
        if (c.focus) fresh.focusEQBand(*c.focus);
        Log seen;
        QObject::connect(&fresh, &GlassDialViewState::focusedEQBandIDChanged, [&] { seen.emplace_back("focus"); });
        fresh.onEQBandChange = [&](std::int64_t id, double gain) {
            seen.push_back("onEQBandChange " + std::to_string(id) + " " + std::to_string(gain));
        };
        fresh.adjustFocusedEQBand(c.delta);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(fresh.focusedEQBandID(), c.focusAfter);
    }
}

TEST_F(ViewStateFixture, FocusSurvivesScreenChanges) {
    state.focusEQBand(3);
    state.showEqualizer();
    state.showDial();
    // The new snapshot replaces the profile as well, and the focus is still kept; update() does
    // not check it against the new bands.
    state.update(GlassDialSnapshot());
    EXPECT_EQ(state.focusedEQBandID(), 3);
    EXPECT_EQ(state.focusedEQBandIDValue().toLongLong(), 3);
}

TEST_F(ViewStateFixture, MediaKeyCapturePublishesActiveBeforeTheText) {
    // Covers only the order of the two notifications; the values themselves are checked in
    // UpdatesReplaceWhatTheViewsRead.
    state.updateMediaKeyCapture(true, "F10 mute at 10:00:00");
    EXPECT_EQ(log, (Log{"captureActive", "captureText"}));
}

}  // namespace
}  // namespace kelvane
