/*
 * Checks that markup arriving from outside the program is displayed literally on the dial, setup
 * guide and equalizer screens. The test puts one marked-up string into the snapshots, opens each
 * screen in a fresh panel, then walks the visual tree and requires plain text format of the
 * visible text items that carry the string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QQuickItem>

#include "PanelViewFixture.h"
#include "core/KelvaneState.h"
#include "core/SetupGuideSnapshot.h"

namespace kelvane::testing {
namespace {

// Markup as a sink description, an EDID name or an edited settings file may carry it.
const std::string kMarkup = "<b>x</b> <img src=\"file:///etc/hostname\">";

// Every text item of the tree that shows the markup, with whether it shows it as plain text.
struct Shown {
    QString text;
    bool plain;
};
// Tests the given item itself, then descends through its visual children. Hidden text is passed
// over, but its children are still visited.
void collect(QQuickItem* item, std::vector<Shown>& found) {
    if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0) {
        const QString text = item->property("text").toString();
        if (item->isVisible() && text.contains(QStringLiteral("<b>x</b>"))) {
            found.push_back({text, item->property("textFormat").toInt() == Qt::PlainText});
        }
    }
    for (QQuickItem* child : item->childItems()) collect(child, found);
}

TEST(PanelViews, TextFromOutsideIsShownAsPlainText) {
    KelvaneState state;
    // Filled in before the setup snapshot below, which is constructed from this state.
    state.outputDevice = AudioOutputDevice{"42", kMarkup, AudioTransport::hdmi, false, std::nullopt};
    GlassDialSnapshot dial = dialSnapshot({.eqAvailable = true, .eqEnabled = true});
    dial.outputName = kMarkup;
    dial.modeLabel = kMarkup;
    dial.eqPresetName = kMarkup;
    dial.eqChipSubtitle = kMarkup;
    SetupGuideSnapshot setup(state);
    setup.hardwareSummary = kMarkup;
    setup.softwareSummary = kMarkup;
    setup.volumeKeysStatus = kMarkup;
    setup.softwareModeStatus = kMarkup;

    struct Case {
        std::string name;
        GlassDialViewState::Screen screen;
    };
    const std::vector<Case> cases{
        {"dial", GlassDialViewState::Screen::dial},
        {"setup guide", GlassDialViewState::Screen::setup},
        {"equalizer", GlassDialViewState::Screen::equalizer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel per case starts from the dial, so that case needs no call to switch screens.
        PanelViewFixture panel;
        panel.state().update(dial);
        panel.state().updateSetupSnapshot(setup);
        panel.state().updateMediaKeyCapture(false, kMarkup);
        if (c.screen == GlassDialViewState::Screen::setup) panel.state().showSetupGuide();
        if (c.screen == GlassDialViewState::Screen::equalizer) panel.state().showEqualizer();
        panel.settle();
        std::vector<Shown> found;
        collect(&panel.root(), found);
        // Without this check, a screen that shows none of the strings would pass, as the loop
        // below would have nothing to test.
        EXPECT_FALSE(found.empty()) << "the markup reached no text of this screen";
        for (const auto& shown : found) EXPECT_TRUE(shown.plain) << shown.text.toStdString();
    }
}

}  // namespace
}  // namespace kelvane::testing
