#pragma once

namespace kelvane {

// An sRGB colour with components and opacity from 0 to 1.
struct GlassColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double opacity = 1.0;

    // The same colour with its opacity scaled (opacities multiply).
    [[nodiscard]] constexpr GlassColor scaled(double factor) const noexcept {
        return {red, green, blue, opacity * factor};
    }
    bool operator==(const GlassColor&) const = default;
};

}  // namespace kelvane
