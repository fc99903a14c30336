/*
 * Checks the small rules behind the equalizer screen: switch label, opacities, preset names, the
 * explanation shown when the equalizer is unavailable, the clip pill's colours and the text
 * lookup. They are plain functions and values, so no widget is created here. Unknown preset names
 * and text keys give an empty string.
 */
#include "app/EQClipPillStyle.h"
#include "app/EqualizerTexts.h"
#include "app/EqualizerViewRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(EqualizerViewRules, HeaderSwitchIsOnOnlyWhenAvailable) {
    EXPECT_EQ(EqualizerViewRules::switchLabel(true, true), "ON");
    EXPECT_EQ(EqualizerViewRules::switchLabel(true, false), "OFF");
    EXPECT_EQ(EqualizerViewRules::switchLabel(false, true), "OFF");
    EXPECT_EQ(EqualizerViewRules::switchLabel(false, false), "OFF");
}

TEST(EqualizerViewRules, DisabledProfileDims) {
    EXPECT_EQ(EqualizerViewRules::sectionOpacity(true), 1.0);
    EXPECT_EQ(EqualizerViewRules::sectionOpacity(false), 0.5);
    EXPECT_EQ(EqualizerViewRules::fillOpacity(false), 0.4);
    // Dimming a band's number depends on the gain being zero, not on whether the profile is
    // enabled.
    EXPECT_TRUE(EqualizerViewRules::bandGainIsDim(0.0));
    EXPECT_FALSE(EqualizerViewRules::bandGainIsDim(0.5));
}

TEST(EqualizerViewRules, ExplanationEmphasisesTheReasonAsText) {
    const QColor black = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.86f);
    // The colour is written with alpha first, as #AARRGGBB: 0.86 * 255 = 219.3, stored as 219,
    // which is db in hex. Dropping the alpha would draw the reason in solid black.
    EXPECT_EQ(EqualizerViewRules::unavailableExplanation("DDC/CI hardware mode", black),
              "Kelvane is in <b><font color=\"#db000000\">DDC/CI hardware mode</font></b>"
              ". EQ requires the software audio pipeline.");
    // A device-supplied name must not turn into markup.
    EXPECT_EQ(EqualizerViewRules::unavailableExplanation("<i>A & B</i>", black),
              "Kelvane is in <b><font color=\"#db000000\">&lt;i&gt;A &amp; B&lt;/i&gt;</font></b>"
              ". EQ requires the software audio pipeline.");
}

TEST(EqualizerViewRules, PresetsInDisplayOrder) {
    // The order is part of the check: a list with the same names in another order fails.
    EXPECT_EQ(EqualizerViewRules::presetNames(), QStringList({"flat", "voice", "movie", "music", "night", "custom"}));
    EXPECT_EQ(EqualizerViewRules::presetDisplayName("movie"), "Movie");
    EXPECT_EQ(EqualizerViewRules::presetDisplayName("loud"), "");
}

TEST(EQClipPillStyle, ColoursByState) {
    const EQClipPillStyle on(true);
    const EQClipPillStyle off(false);
    const QColor danger = QColor::fromRgbF(0.843f, 0.22f, 0.176f);
    // QColor equality compares the stored components, so expected values are built with the same
    // fromRgbF call and the same floats.
    EXPECT_EQ(on.dot, danger);
    EXPECT_EQ(on.glow, danger);
    EXPECT_EQ(on.foreground, danger);
    EXPECT_EQ(on.fill, QColor::fromRgbF(0.843f, 0.22f, 0.176f, 0.18f));
    EXPECT_EQ(off.dot, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.2f));
    // Only the alpha of the glow is checked when off, since a fully transparent colour looks the
    // same whatever its other components are.
    EXPECT_EQ(off.glow.alpha(), 0);
    EXPECT_EQ(off.foreground, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.38f));
    EXPECT_EQ(off.fill, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.04f));
}

TEST(EqualizerTexts, KnownAndUnknownKeys) {
    EXPECT_EQ(equalizerText("boostHint"), "Positive gain may clip - Kelvane applied -2 dB preamp.");
    EXPECT_EQ(equalizerText("unavailableTail"), ". EQ requires the software audio pipeline.");
    EXPECT_EQ(equalizerText("no such key"), "");
}

}  // namespace
}  // namespace kelvane
