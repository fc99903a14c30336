/*
 * Turns buffer fill measurements into a playback rate. Each observe() call passes through warm-up,
 * then settling, then correction, and the rate stays nominal until the target is known. Settling
 * fixes the target once from averages of the raw fill; afterwards the smoothed fill is held
 * against it, and pulseNudgedRate() converts an error that lasts into a bounded nudge. Times must
 * not run backwards, as their differences are unsigned.
 */
#include "platform/linux/PulseBridgeDrift.h"

#include <algorithm>
#include <cmath>

namespace kelvane::platform {

std::uint32_t pulseNudgedRate(const PulseBridgeDrift& drift, double settled, double latency) {
    if (!std::isfinite(settled) || !std::isfinite(latency) || drift.correctionSeconds <= 0.0) {
        return drift.nominalRate;
    }
    const double error = latency - settled;
    const double band = std::max(0.0, drift.deadBandMicroseconds);
    if (std::fabs(error) <= band) return drift.nominalRate;
    // Measured from the band's edge, so the nudge grows from zero there. With the defaults, an
    // error of 14000 leaves 0.01 s beyond the band; over 20 s that is 0.0005, and 48000 becomes
    // 48024.
    const double beyond = (error > 0.0 ? error - band : error + band) / 1e6;
    const double deviation =
        std::clamp(beyond / drift.correctionSeconds, -drift.maximumDeviation, drift.maximumDeviation);
    return static_cast<std::uint32_t>(std::lround(drift.nominalRate * (1.0 + deviation)));
}

std::uint32_t PulseBridgeDriftControl::observe(std::uint64_t now, double fill) {
    if (!std::isfinite(fill)) return rate_;
    if (!started_) {
        started_ = true;
        first_ = now;
        last_ = now;
    }
    if (static_cast<double>(now - first_) < drift_.warmUpSeconds * 1e6) return rate_;
    if (!averaging_) {
        averaging_ = true;
        smoothed_ = fill;
        last_ = now;
        secondStart_ = now;
    }
    const double step = static_cast<double>(now - last_) / 1e6;
    last_ = now;
    const double weight = drift_.smoothingSeconds > 0.0 ? std::min(1.0, step / drift_.smoothingSeconds) : 1.0;
    smoothed_ += weight * (fill - smoothed_);

    if (!settled_) {
        secondSum_ += fill;
        ++secondCount_;
        if (now - secondStart_ < 1'000'000) return rate_;
        const double average = secondSum_ / secondCount_;
        secondSum_ = 0.0;
        secondCount_ = 0;
        secondStart_ = now;
        // The first average has no predecessor (-1), so settling needs at least two. A rising fill
        // passes too: only a fall greater than the tolerance delays it.
        const bool drained = previousSecond_ >= 0.0 && average >= previousSecond_ - drift_.settleToleranceMicroseconds;
        previousSecond_ = average;
        if (!drained) return rate_;
        settled_ = true;
        smoothed_ = average;
        target_ = std::max(std::min(average, drift_.highestTargetMicroseconds), drift_.lowestTargetMicroseconds);
    }
    // Back inside the band, the rate is the nominal one again at once: the
    // nudge beyond the band is near nothing there, so the step is too.
    const bool beyond = std::fabs(smoothed_ - target_) > drift_.deadBandMicroseconds;
    if (beyond && !beyond_) beyondSince_ = now;
    beyond_ = beyond;
    // Once begun, a correction lasts until the error is back inside the band; leaving it again
    // starts a new wait.
    correcting_ = beyond && (correcting_ || static_cast<double>(now - beyondSince_) >= drift_.sustainSeconds * 1e6);
    rate_ = correcting_ ? pulseNudgedRate(drift_, target_, smoothed_) : drift_.nominalRate;
    return rate_;
}

}  // namespace kelvane::platform
