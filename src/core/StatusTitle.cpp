/*
 * Produces the short status text and the whole percent shown in it.
 */
#include "core/StatusTitle.h"

#include "messages/MessageTable.h"

#include <cmath>
#include <limits>

namespace kelvane {

std::int64_t levelPercent(double level) noexcept {
    // For example, 0.125 becomes 12.5 and rounds to 13.
    const double percent = std::round(level * 100.0);
    // NaN fails both range comparisons below and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(percent)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (percent >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Strictly less, because -2^63 itself fits the type.
    if (percent < -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(percent);
}

std::string statusTitle(const KelvaneState& state) {
    if (!state.isEnabled) {
        return messageText(MessageID::statusOff);
    }
    if (state.volume.isMuted) {
        return messageText(MessageID::statusMuted);
    }
    return formatMessage(MessageID::statusPercent, {std::to_string(levelPercent(state.volume.level))});
}

}  // namespace kelvane
