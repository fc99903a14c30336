/*
 * Holds the palette as compile-time constants, each written as red, green, blue and, where given,
 * opacity, in fractions of 1. GlassTokenPalette converts them for QML. Being inline, they can be
 * included in many source files without duplicate definitions. Most greys are black at a low
 * opacity, so their final shade depends on what lies beneath them.
 */
#pragma once

#include "app/GlassColor.h"

// The panel's palette: a light card, black text and lines at reduced opacity.
namespace kelvane::GlassTokens {

// Where the fourth value is left out, as here, the opacity is GlassColor's own default.
inline constexpr GlassColor accentBlue{0.318, 0.537, 0.898};
// Repeats the channels of accentBlue by hand, so a change of the accent has to be made here as
// well.
inline constexpr GlassColor accentSoft{0.318, 0.537, 0.898, 0.14};
inline constexpr GlassColor dialGradStart{0.498, 0.694, 1.0};
inline constexpr GlassColor dialGradEnd{0.424, 0.357, 0.839};
inline constexpr GlassColor hardwareGradStart{0.412, 0.804, 0.62};
inline constexpr GlassColor hardwareGradEnd{0.298, 0.62, 0.722};
inline constexpr GlassColor halo{0.612, 0.773, 1.0, 0.55};
inline constexpr GlassColor haloSoft{0.612, 0.773, 1.0, 0.28};
inline constexpr GlassColor violetHalo{0.805, 0.65, 1.0, 0.16};
// Over white, the three text strengths of 0.86, 0.55 and 0.38 come out as greys of about 36, 115
// and 158 of 255.
inline constexpr GlassColor foreground{0.0, 0.0, 0.0, 0.86};
inline constexpr GlassColor mutedForeground{0.0, 0.0, 0.0, 0.55};
inline constexpr GlassColor dimForeground{0.0, 0.0, 0.0, 0.38};
inline constexpr GlassColor hairline{0.0, 0.0, 0.0, 0.07};
inline constexpr GlassColor banner{0.0, 0.0, 0.0, 0.04};
inline constexpr GlassColor chipBackground{0.0, 0.0, 0.0, 0.03};
// Twice the opacity of the idle chip: over white the grey goes from about 247 to 240 of 255.
inline constexpr GlassColor chipHoverBackground{0.0, 0.0, 0.0, 0.06};
inline constexpr GlassColor danger{0.843, 0.22, 0.176};
inline constexpr GlassColor clear{0.0, 0.0, 0.0, 0.0};
inline constexpr GlassColor white{1.0, 1.0, 1.0};

// The header's app icon, its gradient grey while Kelvane is off.
inline constexpr GlassColor appIconGradStart{0.42, 0.62, 0.918};
inline constexpr GlassColor appIconGradEnd{0.355, 0.29, 0.769};
inline constexpr GlassColor appIconOff{0.0, 0.0, 0.0, 0.15};

// Switches, rows and the more-actions tray.
inline constexpr GlassColor switchOffBackground{0.0, 0.0, 0.0, 0.06};
inline constexpr GlassColor rowBackground{0.0, 0.0, 0.0, 0.025};
inline constexpr GlassColor actionOffBackground{0.0, 0.0, 0.0, 0.04};
inline constexpr GlassColor trayRowHover{0.0, 0.0, 0.0, 0.05};
// Over white this shifts a channel by about a quarter of one step in 255, so the row looks empty
// until hovered.
inline constexpr GlassColor trayRowIdle{0.0, 0.0, 0.0, 0.001};
inline constexpr GlassColor noteForeground{0.0, 0.0, 0.0, 0.4};

// The equalizer: preset segments, the bands' card, sliders and their knobs.
inline constexpr GlassColor segmentsBackground{0.0, 0.0, 0.0, 0.05};
inline constexpr GlassColor segmentShadow{0.0, 0.0, 0.0, 0.08};
inline constexpr GlassColor bandsBackground{0.0, 0.0, 0.0, 0.02};
inline constexpr GlassColor sliderTrack{0.0, 0.0, 0.0, 0.07};
inline constexpr GlassColor sliderZeroTick{0.0, 0.0, 0.0, 0.2};
inline constexpr GlassColor bandZeroLine{0.0, 0.0, 0.0, 0.18};
inline constexpr GlassColor knobBorder{0.0, 0.0, 0.0, 0.08};
// Takes its channels from accentBlue, so it follows a change of the accent, and sets only the
// opacity itself.
inline constexpr GlassColor knobFocusBorder{accentBlue.red, accentBlue.green, accentBlue.blue, 0.6};
inline constexpr GlassColor knobShadow{0.0, 0.0, 0.0, 0.1};
inline constexpr GlassColor knobShadowNear{0.0, 0.0, 0.0, 0.15};
inline constexpr GlassColor knobDot{0.0, 0.0, 0.0, 0.2};

}  // namespace kelvane::GlassTokens
