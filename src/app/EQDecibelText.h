#pragma once

#include <string>

namespace kelvane {

// The equalizer screen's two decibel texts. Both first snap x to the nearest
// multiple of 0.5 (halves away from zero), then print one decimal for a half
// step and a plain integer otherwise, with "+" in front of a positive value.

// "+2 dB", "-1.5 dB", "0 dB": the preamp value and the screen's own texts.
[[nodiscard]] std::string eqDetailDBString(double x);

// "+3" or "+3 decibels": the band column's gain and its spoken value.
[[nodiscard]] std::string eqBandDBString(double x, bool includeUnit);

// x * 2 rounded (halves away from zero), halved; -0 becomes 0.
[[nodiscard]] double eqSnapToHalfDecibel(double x);

}  // namespace kelvane
