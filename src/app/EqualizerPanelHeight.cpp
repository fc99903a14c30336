/*
 * Chooses the card's height; the boost hint counts only while the equalizer is available.
 */
#include "app/EqualizerPanelHeight.h"

namespace kelvane {

double equalizerPanelHeight(bool eqAvailable, bool boostHintVisible) {
    if (!eqAvailable) {
        return 300.0;
    }
    return boostHintVisible ? 502.0 : 464.0;
}

} // namespace kelvane
