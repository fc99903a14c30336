/*
 * Chooses the blurred gradients behind the card for each tone. The initializers are positional, in
 * GlassHalo's order: stops, end radius, frame width and height, x and y offset, blur.
 */
#include "app/GlassPanelTone.h"

#include "app/GlassTokens.h"

namespace kelvane::GlassPanelHalos {

GlassHalo blue(GlassPanelTone tone) {
    using namespace GlassTokens;
    switch (tone) {
    case GlassPanelTone::dial:
        // Three evenly spaced stops: full halo at the centre, the scaled one at radius 70, clear
        // at 140.
        return {{halo, halo.scaled(0.24), clear}, 140, 280, 220, 0, -38, 2};
    case GlassPanelTone::setup:
    case GlassPanelTone::equalizer:
        return {{haloSoft, haloSoft.scaled(0.22), clear}, 190, 310, 290, 0, 132, 2};
    case GlassPanelTone::unavailable:
        break;
    }
    // Serves `unavailable`, and gives out-of-range values a result too.
    return {{haloSoft.scaled(0.9), clear}, 170, 300, 250, 0, 64, 2};
}

std::optional<GlassHalo> violet(GlassPanelTone tone) {
    using namespace GlassTokens;
    switch (tone) {
    case GlassPanelTone::dial:
        return std::nullopt;
    case GlassPanelTone::equalizer:
        return GlassHalo{{violetHalo, clear}, 150, 230, 230, 94, 30, 3};
    case GlassPanelTone::setup:
    case GlassPanelTone::unavailable:
        break;
    }
    // Differs from the equalizer's halo only in the vertical offset, 8 against 30.
    return GlassHalo{{violetHalo, clear}, 150, 230, 230, 94, 8, 3};
}

GlassPanelTone equalizerTone(bool eqAvailable) noexcept {
    return eqAvailable ? GlassPanelTone::equalizer : GlassPanelTone::unavailable;
}

}  // namespace kelvane::GlassPanelHalos
