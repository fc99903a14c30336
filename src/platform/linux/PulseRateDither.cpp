#include "platform/linux/PulseRateDither.h"

#include <algorithm>
#include <cmath>

namespace kelvane::platform {
namespace {

// Beyond this from the rate played, a rate asked for is taken up at once.
constexpr double kFarHertz = 2.0;

}  // namespace

std::uint32_t PulseRateDither::next(double wanted, double seconds) {
    if (!std::isfinite(wanted) || wanted < 1.0 || !std::isfinite(seconds) || seconds < 0.0) return rate_;
    behind_ += (wanted - static_cast<double>(rate_)) * seconds;
    if (std::fabs(wanted - static_cast<double>(rate_)) > kFarHertz) {
        // A new rate, not a dither: what was owed while it was asked for is
        // settled by the rate that follows, never carried further.
        behind_ = std::clamp(behind_, -holdFrames_, holdFrames_);
        rate_ = static_cast<std::uint32_t>(behind_ >= 0.0 ? std::ceil(wanted) : std::floor(wanted));
    } else if (behind_ > holdFrames_) {
        // Whichever way the debt has grown past the hold, the whole rate on
        // the other side of the one asked for pays it back.
        rate_ = static_cast<std::uint32_t>(std::ceil(wanted));
    } else if (behind_ < -holdFrames_) {
        rate_ = static_cast<std::uint32_t>(std::floor(wanted));
    }
    return rate_;
}

}  // namespace kelvane::platform
