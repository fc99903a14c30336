/*
 * Checks the look of the dial's chips in two steps. GlassDialChips turns a dial snapshot into an
 * icon, texts and a set of flags, and GlassChipStyle turns those flags into colours, opacity and
 * spacing. The first test covers the flag rules by themselves; the others change one snapshot step
 * by step and follow it through both stages.
 */
#include "app/GlassDialChips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GlassChipStyle.h"
#include "app/GlassTokens.h"

namespace kelvane {
namespace {

TEST(GlassChipStyle, ColoursAndOpacityByFlags) {
    namespace T = GlassTokens;
    struct Case {
        std::string name;
        // Flags left out of the braces keep their defaults. Those named must follow the order in
        // which the struct declares them, or the initialiser does not compile.
        GlassChipFlags flags;
        GlassColor icon, label, subtitle, background;
        double opacity;
    };
    // Flags combine per part rather than one flag ruling the whole chip. For the icon, disabled
    // beats danger and danger beats active. The label is dim when disabled or dimmed, even if
    // active. Subtitle and background follow active, also on a disabled chip, and hovering changes
    // the background of an enabled chip but not of a disabled one. Opacity is 0.45 for disabled,
    // 0.55 for dimmed and otherwise 1.
    const std::vector<Case> cases{
        {"plain", {}, T::foreground, T::foreground, T::dimForeground, T::chipBackground, 1.0},
        {"hovering", {.hovering = true}, T::foreground, T::foreground, T::dimForeground, T::chipHoverBackground, 1.0},
        {"active", {.active = true}, T::accentBlue, T::accentBlue, T::accentBlue, T::accentSoft, 1.0},
        {"muted", {.active = true, .dangerIcon = true}, T::danger, T::accentBlue, T::accentBlue, T::accentSoft, 1.0},
        {"disabled and hovered",
         {.disabled = true, .hovering = true},
         T::dimForeground,
         T::dimForeground,
         T::dimForeground,
         T::chipBackground,
         0.45},
        {"disabled wins over danger",
         {.active = true, .dangerIcon = true, .disabled = true},
         T::dimForeground,
         T::dimForeground,
         T::accentBlue,
         T::accentSoft,
         0.45},
        {"dimmed", {.dimmed = true}, T::foreground, T::dimForeground, T::dimForeground, T::chipBackground, 0.55},
        {"dimmed and active",
         {.active = true, .dimmed = true},
         T::accentBlue,
         T::dimForeground,
         T::accentBlue,
         T::accentSoft,
         0.55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlassChipStyle::iconColour(c.flags), c.icon);
        EXPECT_EQ(GlassChipStyle::labelColour(c.flags), c.label);
        EXPECT_EQ(GlassChipStyle::subtitleColour(c.flags), c.subtitle);
        EXPECT_EQ(GlassChipStyle::background(c.flags), c.background);
        EXPECT_DOUBLE_EQ(GlassChipStyle::opacity(c.flags), c.opacity);
    }
}

TEST(GlassDialChips, MuteChipFollowsMuteAndControl) {
    GlassDialSnapshot snapshot;
    // A chip for a dial that cannot be controlled is disabled, so this must be set before the
    // flags below can be clear.
    snapshot.isControllable = true;
    auto chip = GlassDialChips::mute(snapshot);
    EXPECT_EQ(chip.icon, "speaker.wave.2.fill");
    EXPECT_EQ(chip.label, "Mute");
    EXPECT_FALSE(chip.flags.active || chip.flags.dangerIcon || chip.flags.disabled);

    snapshot.isMuted = true;
    chip = GlassDialChips::mute(snapshot);
    EXPECT_EQ(chip.icon, "speaker.slash.fill");
    EXPECT_EQ(chip.label, "Muted");
    // Active and danger are set together: the label takes the accent colour while the icon takes
    // the danger colour.
    EXPECT_TRUE(chip.flags.active && chip.flags.dangerIcon);
    EXPECT_EQ(GlassChipStyle::iconColour(chip.flags), GlassTokens::danger);

    snapshot.isControllable = false;
    // The snapshot is still muted here, so this also shows that the disabled opacity applies to a
    // muted chip.
    EXPECT_DOUBLE_EQ(GlassChipStyle::opacity(GlassDialChips::mute(snapshot).flags), 0.45);
}

TEST(GlassDialChips, EqualizerChipIsDimmedWhenUnavailable) {
    GlassDialSnapshot snapshot;
    snapshot.eqAvailable = false;
    snapshot.eqChipSubtitle = "-";
    auto chip = GlassDialChips::equalizer(snapshot);
    EXPECT_EQ(chip.subtitle, std::optional<std::string>("-"));
    EXPECT_TRUE(chip.flags.dimmed);
    // Dimmed and disabled are kept apart for this reason: the chip looks faint but must still take
    // clicks.
    EXPECT_FALSE(chip.flags.disabled);  // it still opens the equalizer screen
    EXPECT_DOUBLE_EQ(GlassChipStyle::opacity(chip.flags), 0.55);

    snapshot.eqAvailable = true;
    snapshot.eqEnabled = true;
    snapshot.eqChipSubtitle = "Music";
    chip = GlassDialChips::equalizer(snapshot);
    EXPECT_TRUE(chip.flags.active);
    EXPECT_FALSE(chip.flags.dimmed);
    // A chip with a subtitle uses the tighter spacing of 2; the refresh chip has none and gets 4.
    EXPECT_DOUBLE_EQ(GlassChipStyle::spacing(chip.subtitle.has_value()), 2.0);
    EXPECT_DOUBLE_EQ(GlassChipStyle::spacing(GlassDialChips::refresh().subtitle.has_value()), 4.0);
}

}  // namespace
}  // namespace kelvane
