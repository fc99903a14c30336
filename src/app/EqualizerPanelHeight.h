#pragma once

namespace kelvane {

// The equalizer card's height in points: 300 while the equalizer is not available,
// else 502 while the boost hint shows, else 464. The panel window sizes itself by it.
[[nodiscard]] double equalizerPanelHeight(bool eqAvailable, bool boostHintVisible);

} // namespace kelvane
