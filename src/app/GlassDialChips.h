#pragma once

#include <optional>
#include <string>

#include "app/GlassChipStyle.h"
#include "core/GlassDialSnapshot.h"

namespace kelvane {

// What one chip of the dial screen's row shows.
struct GlassChipContent {
    std::string icon;  // a symbol name
    std::string label;
    std::optional<std::string> subtitle;
    GlassChipFlags flags;
};

// The dial screen's mute, equalizer and refresh chips for a snapshot (the
// fourth, More, only follows the tray).
namespace GlassDialChips {

[[nodiscard]] GlassChipContent mute(const GlassDialSnapshot& snapshot);
[[nodiscard]] GlassChipContent equalizer(const GlassDialSnapshot& snapshot);
[[nodiscard]] GlassChipContent refresh();

}  // namespace GlassDialChips

}  // namespace kelvane
