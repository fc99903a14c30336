#include "platform/linux/PulseBridgeClockFollower.h"

#include <algorithm>
#include <cmath>

namespace kelvane::platform {
namespace {

// A gap between two measurements longer than this (the mainloop held up) is
// taken as this long: the loop must not lurch on a step it did not see grow.
constexpr double kLongestStepSeconds = 0.5;

}  // namespace

PulseBridgeClockFollower::PulseBridgeClockFollower() : PulseBridgeClockFollower(Settings{}) {}

PulseBridgeClockFollower::PulseBridgeClockFollower(Settings settings) : settings_(settings) {}

void PulseBridgeClockFollower::resettle() {
    started_ = false;
    averaging_ = false;
    settled_ = false;
    secondSum_ = 0.0;
    secondCount_ = 0;
    previousSecond_ = -1.0;
}

double PulseBridgeClockFollower::answer(double deviation) {
    const double limit = settings_.maximumDeviation;
    speed_ = 1.0 + std::clamp(deviation, -limit, limit);
    return speed_;
}

double PulseBridgeClockFollower::observe(std::uint64_t now, double fill) {
    if (!std::isfinite(fill)) return speed_;
    if (!started_ || now < last_) {
        started_ = true;
        first_ = now;
        last_ = now;
    }
    const double seconds = std::min(static_cast<double>(now - last_) / 1e6, kLongestStepSeconds);
    last_ = now;
    // Until the loop runs, the ratio known so far is played: none at first,
    // the estimate after a pause.
    if (static_cast<double>(now - first_) < settings_.warmUpSeconds * 1e6) return answer(integral_);
    if (!averaging_) {
        averaging_ = true;
        smoothed_ = fill;
        secondStart_ = now;
    }
    const double weight =
        settings_.smoothingSeconds > 0.0 ? std::min(1.0, seconds / settings_.smoothingSeconds) : 1.0;
    smoothed_ += weight * (fill - smoothed_);

    if (!settled_) {
        secondSum_ += fill;
        ++secondCount_;
        if (now - secondStart_ < 1'000'000) return answer(integral_);
        const double average = secondSum_ / secondCount_;
        secondSum_ = 0.0;
        secondCount_ = 0;
        secondStart_ = now;
        const bool drained =
            previousSecond_ >= 0.0 && average >= previousSecond_ - settings_.settleToleranceMicroseconds;
        previousSecond_ = average;
        if (!drained) return answer(integral_);
        settled_ = true;
        smoothed_ = average;
        target_ =
            std::max(std::min(average, settings_.highestTargetMicroseconds), settings_.lowestTargetMicroseconds);
    }
    // Above the target the device plays slower than the tap records, so the
    // tap's audio is played faster (fewer frames made of each second of it),
    // and the other way round. Critically damped: proportional gain
    // 2/T, integral gain 1/T², with T the lock time.
    const double lock = std::max(settings_.lockSeconds, 0.1);
    const double error = (smoothed_ - target_) / 1e6;  // seconds of audio
    const double proportional = 2.0 / lock * error;
    const double limit = settings_.maximumDeviation;
    // Nothing is integrated while the answer is at its bound in the direction
    // the error pushes: a stall or a burst far off the target teaches nothing
    // about the clocks, and must not hold the speed off once it is over.
    const bool pinned = std::fabs(proportional + integral_) >= limit && (proportional + integral_) * error > 0.0;
    if (!pinned) integral_ = std::clamp(integral_ + error / (lock * lock) * seconds, -limit, limit);
    return answer(proportional + integral_);
}

}  // namespace kelvane::platform
