#pragma once

#include "app/GlassColor.h"

namespace kelvane {

// A chip's flags, as the dial screen sets them.
struct GlassChipFlags {
    bool active = false;
    bool dangerIcon = false;
    bool disabled = false;
    bool dimmed = false;
    bool hovering = false;
};

// How a chip is drawn from its flags; each rule takes the first case that applies.
namespace GlassChipStyle {

// disabled: dim; dangerIcon: danger; active: accent; else foreground.
[[nodiscard]] GlassColor iconColour(const GlassChipFlags& flags) noexcept;
// disabled or dimmed: dim; active: accent; else foreground.
[[nodiscard]] GlassColor labelColour(const GlassChipFlags& flags) noexcept;
// active: accent; else dim.
[[nodiscard]] GlassColor subtitleColour(const GlassChipFlags& flags) noexcept;
// active: soft accent; hovering and not disabled: hover; else the plain chip.
[[nodiscard]] GlassColor background(const GlassChipFlags& flags) noexcept;
// 0.45 disabled, 0.55 dimmed, else 1.
[[nodiscard]] double opacity(const GlassChipFlags& flags) noexcept;
// Column spacing of icon, label and subtitle.
[[nodiscard]] double spacing(bool hasSubtitle) noexcept;

}  // namespace GlassChipStyle

}  // namespace kelvane
