#include "platform/linux/PulseBridgeDrift.h"

#include <algorithm>
#include <cmath>

namespace kelvane::platform {

std::uint32_t pulseNudgedRate(const PulseBridgeDrift& drift, double settled, double latency) {
    if (!std::isfinite(settled) || !std::isfinite(latency) || drift.correctionSeconds <= 0.0) {
        return drift.nominalRate;
    }
    const double error = (latency - settled) / 1e6;
    const double deviation =
        std::clamp(error / drift.correctionSeconds, -drift.maximumDeviation, drift.maximumDeviation);
    return static_cast<std::uint32_t>(std::lround(drift.nominalRate * (1.0 + deviation)));
}

}  // namespace kelvane::platform
