/*
 * Reduces a state to one yes or no for running the key capture.
 */
#include "core/MediaKeyTapActivationPolicy.h"

namespace kelvane::MediaKeyTapActivationPolicy {

bool shouldEnableTap(const KelvaneState& state) noexcept {
    return state.isEnabled && isGranted(state.permissions.volumeKeys);
}

}  // namespace kelvane::MediaKeyTapActivationPolicy
