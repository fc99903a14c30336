#pragma once

#include <cstdint>

namespace kelvane::platform {

// The bridge's rate control: the tap's clock and the device's never quite
// agree (a null sink's runs fast by its rendering, a crystal is off by up to
// a few hundred ppm, and either may change speed), so the playback buffer
// between them fills or drains unless our stream is played at the ratio of
// the two. The ratio is estimated continuously by a proportional-integral
// loop on the smoothed fill: the integral is the estimate of the ratio, the
// proportional part pulls the fill back to its target, and there is no dead
// band, so the fill is held at the target instead of wandering to the edge of
// a band and hunting there. The bridge resamples by the answer
// (PulseBridgeResampler).
//
// Fed with the fill as the fragments pass. It waits out the warm-up, takes
// its target once the fill has stopped falling (the start-up burst has
// drained: two one-second averages agree), and from then on answers the
// speed to play our stream at that holds the fill there.
class PulseBridgeClockFollower {
public:
    struct Settings {
        // Real clocks differ by a few hundred ppm at most; a ratio beyond this
        // would be heard as a shift of pitch before it helped.
        double maximumDeviation = 0.001;  // of the speed
        // The loop's time constant (critically damped): a device that changes
        // speed by 100 ppm moves the fill by about 0.37 ms for each 10 s of it
        // before the loop has the new ratio. Much shorter, and what is left of
        // the fill's wandering after smoothing is heard in the rate.
        double lockSeconds = 10.0;
        // The fill wanders by whole server requests as the two timers' phases
        // slide (beats of a fraction of a second); averaged over about this long.
        double smoothingSeconds = 2.0;
        // The start-up burst has drained once two one-second averages of the
        // fill agree within this.
        double settleToleranceMicroseconds = 1500.0;
        // Ignored after the first sample for this long, while playback starts.
        double warmUpSeconds = 0.5;
        // The target may not sit above this fill: a start-up burst that left
        // more is played off gently instead of being kept for the stream's life.
        double highestTargetMicroseconds = 1e9;
        // Nor below this: the device takes our frames in chunks, and a fill that
        // settled near empty runs dry at the next pause of the tap, after which
        // playback waits for a whole prebuffer again (a gap, and more delay).
        double lowestTargetMicroseconds = 0.0;
    };

    PulseBridgeClockFollower();
    explicit PulseBridgeClockFollower(Settings settings);

    // One measurement at `nowMicroseconds` (any monotonic clock); answers the
    // speed to play the tap's audio at, against its own: above 1, a second of
    // it is played in less than a second of the device's (fewer frames made
    // of it), which drains the fill.
    double observe(std::uint64_t nowMicroseconds, double fillMicroseconds);
    // The fill starts afresh (playback resumed after a pause): the target is
    // found again, the ratio of the clocks is kept.
    void resettle();

    bool settled() const { return settled_; }
    double target() const { return target_; }
    double smoothedFill() const { return smoothed_; }
    // The estimated ratio of the tap's clock to the device's: 1 + the integral part.
    double ratio() const { return 1.0 + integral_; }
    // The last answer.
    double speed() const { return speed_; }

private:
    double answer(double deviation);

    Settings settings_;
    double integral_ = 0.0;
    double speed_ = 1.0;
    std::uint64_t first_ = 0;
    std::uint64_t last_ = 0;
    bool started_ = false;
    bool averaging_ = false;
    bool settled_ = false;
    double smoothed_ = 0.0;
    double target_ = 0.0;
    // The settling's one-second averages.
    std::uint64_t secondStart_ = 0;
    double secondSum_ = 0.0;
    unsigned secondCount_ = 0;
    double previousSecond_ = -1.0;
};

}  // namespace kelvane::platform
