/*
 * Turns a chip's flags into colours, opacity and spacing through pure functions. Flags can be set
 * together, so the order of the tests in each function decides which one wins.
 */
#include "app/GlassChipStyle.h"

#include "app/GlassTokens.h"

namespace kelvane::GlassChipStyle {

GlassColor iconColour(const GlassChipFlags& flags) noexcept {
    if (flags.disabled) return GlassTokens::dimForeground;
    // Tested before `active` because a chip can have both: its icon is then in the danger colour
    // while its label takes the accent.
    if (flags.dangerIcon) return GlassTokens::danger;
    if (flags.active) return GlassTokens::accentBlue;
    return GlassTokens::foreground;
}

GlassColor labelColour(const GlassChipFlags& flags) noexcept {
    if (flags.disabled || flags.dimmed) return GlassTokens::dimForeground;
    if (flags.active) return GlassTokens::accentBlue;
    return GlassTokens::foreground;
}

GlassColor subtitleColour(const GlassChipFlags& flags) noexcept {
    return flags.active ? GlassTokens::accentBlue : GlassTokens::dimForeground;
}

GlassColor background(const GlassChipFlags& flags) noexcept {
    // Active wins even over disabled, so such a chip keeps its accent background while its icon
    // and label go dim.
    if (flags.active) return GlassTokens::accentSoft;
    if (flags.hovering && !flags.disabled) return GlassTokens::chipHoverBackground;
    return GlassTokens::chipBackground;
}

double opacity(const GlassChipFlags& flags) noexcept {
    // The factors do not multiply: disabled and dimmed together give 0.45.
    if (flags.disabled) return 0.45;
    if (flags.dimmed) return 0.55;
    return 1.0;
}

double spacing(bool hasSubtitle) noexcept { return hasSubtitle ? 2.0 : 4.0; }

}  // namespace kelvane::GlassChipStyle
