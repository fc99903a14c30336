#pragma once

#include <cstdint>

namespace kelvane::platform {

// How the bridge takes up the drift between the tap's clock and the device's.
struct PulseBridgeDrift {
    std::uint32_t nominalRate = 48000;  // Hz, both streams' rate
    // Real clocks differ by a few hundred ppm at most; a nudge beyond this
    // would be heard as a shift of pitch before it helped.
    double maximumDeviation = 0.001;    // of the nominal rate
    double correctionSeconds = 20.0;    // a fill error beyond the dead band is taken up over this long
    // Errors within this band are left alone: the fill wanders by whole
    // server requests as the two timers' phases slide, and after a late
    // fragment by what the server queued again; two clocks that agree must
    // keep the nominal rate.
    double deadBandMicroseconds = 4000.0;
    // The fill is averaged over about this long; real drift (100 ppm is
    // 0.1 ms a second) is far slower than the wandering it averages away.
    double smoothingSeconds = 5.0;
    // A correction starts only once the averaged error has stayed beyond the
    // dead band this long: a step of the fill that comes back is no drift.
    double sustainSeconds = 5.0;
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

// The playback rate for a smoothed playback buffer fill `latency` when the
// target fill is `settled` (both in microseconds). Above the target the device
// plays slower than the tap records, so our stream is played faster (a higher
// rate consumes more of our frames per second), and the other way round; the
// nudge is proportional to the error beyond the dead band, and bounded.
std::uint32_t pulseNudgedRate(const PulseBridgeDrift& drift, double settled, double latency);

// The bridge's rate control, fed with the playback buffer's fill as the
// fragments pass. It waits out the warm-up, then takes its target once the
// fill has stopped falling (the start-up burst has drained: two one-second
// averages agree), and from then on answers the rate that holds the fill at
// the target. Until then, while the averaged error stays in the dead band,
// and until an error beyond it has lasted, the rate is the nominal one: the
// correction starts from the clocks agreeing, which null sinks of one server
// always do, and a step of the fill (a late fragment, the server queueing
// again after running dry, two timers' phases sliding) is no drift.
class PulseBridgeDriftControl {
public:
    explicit PulseBridgeDriftControl(PulseBridgeDrift drift = {}) : drift_(drift) {}

    // One measurement at `nowMicroseconds` (any monotonic clock); answers the rate to play at.
    std::uint32_t observe(std::uint64_t nowMicroseconds, double fillMicroseconds);

    bool settled() const { return settled_; }
    double target() const { return target_; }
    double smoothedFill() const { return smoothed_; }
    std::uint32_t rate() const { return rate_; }

private:
    PulseBridgeDrift drift_;
    std::uint32_t rate_ = drift_.nominalRate;
    std::uint64_t first_ = 0;
    std::uint64_t last_ = 0;
    bool started_ = false;
    bool averaging_ = false;
    bool settled_ = false;
    bool correcting_ = false;
    bool beyond_ = false;            // the averaged error is beyond the dead band
    std::uint64_t beyondSince_ = 0;  // since then
    double smoothed_ = 0.0;
    double target_ = 0.0;
    // The settling's one-second averages.
    std::uint64_t secondStart_ = 0;
    double secondSum_ = 0.0;
    unsigned secondCount_ = 0;
    double previousSecond_ = -1.0;
};

}  // namespace kelvane::platform
