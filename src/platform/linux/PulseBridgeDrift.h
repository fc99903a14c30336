#pragma once

#include <cstdint>

namespace kelvane::platform {

// How the bridge takes up the drift between the tap's clock and the device's.
struct PulseBridgeDrift {
    std::uint32_t nominalRate = 48000;  // Hz, both streams' rate
    double maximumDeviation = 0.005;    // of the nominal rate
    double correctionSeconds = 2.0;     // a latency error is taken up over this long
};

// The playback rate for a smoothed playback buffer fill `latency` when the
// bridge settled at `settled` (both in microseconds). Above the settled fill the
// device plays slower than the tap records, so our stream is played faster
// (a higher rate consumes more of our frames per second), and the other way
// round; the nudge is proportional to the error and bounded.
std::uint32_t pulseNudgedRate(const PulseBridgeDrift& drift, double settled, double latency);

}  // namespace kelvane::platform
