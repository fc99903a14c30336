/*
 * Holds the colours as compile-time constants, written as red, green, blue and, for translucent
 * ones, opacity, each from 0 to 1. Being inline, a constant is one object shared by the sources
 * that include it.
 */
#pragma once

#include "app/GlassColor.h"

// The panel's palette: a light card, black text and lines at reduced opacity.
namespace kelvane::GlassTokens {

inline constexpr GlassColor accentBlue{0.318, 0.537, 0.898};
// Repeats accentBlue's red, green and blue at 0.14 opacity; change the two together to keep the
// tint matched.
inline constexpr GlassColor accentSoft{0.318, 0.537, 0.898, 0.14};
inline constexpr GlassColor dialGradStart{0.498, 0.694, 1.0};
inline constexpr GlassColor dialGradEnd{0.424, 0.357, 0.839};
inline constexpr GlassColor hardwareGradStart{0.412, 0.804, 0.62};
inline constexpr GlassColor hardwareGradEnd{0.298, 0.62, 0.722};
inline constexpr GlassColor halo{0.612, 0.773, 1.0, 0.55};
// The colour of halo at about half its opacity, 0.28 against 0.55.
inline constexpr GlassColor haloSoft{0.612, 0.773, 1.0, 0.28};
inline constexpr GlassColor violetHalo{0.805, 0.65, 1.0, 0.16};
inline constexpr GlassColor foreground{0.0, 0.0, 0.0, 0.86};
inline constexpr GlassColor mutedForeground{0.0, 0.0, 0.0, 0.55};
inline constexpr GlassColor dimForeground{0.0, 0.0, 0.0, 0.38};
inline constexpr GlassColor hairline{0.0, 0.0, 0.0, 0.07};
inline constexpr GlassColor banner{0.0, 0.0, 0.0, 0.04};
inline constexpr GlassColor chipBackground{0.0, 0.0, 0.0, 0.03};
// Twice the opacity of chipBackground, so a hovered chip looks slightly darker.
inline constexpr GlassColor chipHoverBackground{0.0, 0.0, 0.0, 0.06};
inline constexpr GlassColor danger{0.843, 0.22, 0.176};
inline constexpr GlassColor clear{0.0, 0.0, 0.0, 0.0};
inline constexpr GlassColor white{1.0, 1.0, 1.0};

}  // namespace kelvane::GlassTokens
