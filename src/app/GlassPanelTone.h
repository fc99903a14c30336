#pragma once

#include <optional>
#include <vector>

#include "app/GlassColor.h"

namespace kelvane {

// Selects the card background's halos.
enum class GlassPanelTone { dial, setup, equalizer, unavailable };

// A radial gradient centred in its own frame, offset from the card's centre.
struct GlassHalo {
    std::vector<GlassColor> stops;  // evenly spaced from the centre to `endRadius`
    double endRadius = 0.0;
    double frameWidth = 0.0;
    double frameHeight = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double blurRadius = 0.0;
    bool operator==(const GlassHalo&) const = default;
};

namespace GlassPanelHalos {

[[nodiscard]] GlassHalo blue(GlassPanelTone tone);
// None on the dial.
[[nodiscard]] std::optional<GlassHalo> violet(GlassPanelTone tone);
// The equalizer's card turns to `unavailable` when the equalizer is.
[[nodiscard]] GlassPanelTone equalizerTone(bool eqAvailable) noexcept;

}  // namespace GlassPanelHalos

}  // namespace kelvane
