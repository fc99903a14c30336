#pragma once

#include <cstdint>

namespace kelvane::platform {

// A playback rate the server takes only in whole hertz (about 21 ppm apart at
// 48 kHz) made to average out to a fractional one: the whole rate stays until
// the frames it played ahead of or behind the rates asked for pass
// `holdFrames`, and then becomes the whole rate just beyond the one asked for
// on the side that pays the debt back. The position error stays within the
// hold, and the rate changes only as often as that needs; a rate asked for
// more than two hertz off is taken up at once.
class PulseRateDither {
public:
    explicit PulseRateDither(std::uint32_t nominalRate = 48000, double holdFrames = 1.0)
        : rate_(nominalRate), holdFrames_(holdFrames) {}

    // `wanted` (Hz) has been asked for over the last `seconds`; answers the
    // whole rate to play at from now on.
    std::uint32_t next(double wanted, double seconds);

    std::uint32_t rate() const { return rate_; }
    // Frames played behind the asked rates so far (negative: ahead).
    double behindFrames() const { return behind_; }

private:
    std::uint32_t rate_;
    double holdFrames_;
    double behind_ = 0.0;
};

}  // namespace kelvane::platform
