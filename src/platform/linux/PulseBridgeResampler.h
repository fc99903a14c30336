#pragma once

#include <cstddef>

namespace kelvane::platform {

// The tap's audio played at a speed a little off its own (the ratio of the
// tap's clock to the device's, PulseBridgeClockFollower), by band-limited
// resampling (libsamplerate's fastest sinc converter, its ratio changed
// smoothly from one block to the next). Done in our process, so the playback
// stream runs at the device's own rate: the server resamples nothing, and
// what it holds of ours is all in the fill the rate control sees.
//
// Made and freed on the control thread; process() allocates nothing, takes
// no lock and does not wait.
class PulseBridgeResampler {
public:
    // float32 interleaved frames of `channels`; invalid (valid() false) when
    // the converter cannot be made.
    explicit PulseBridgeResampler(unsigned channels);
    ~PulseBridgeResampler();
    PulseBridgeResampler(const PulseBridgeResampler&) = delete;
    PulseBridgeResampler& operator=(const PulseBridgeResampler&) = delete;

    bool valid() const { return state_ != nullptr; }

    // The frames most that `frames` in make at any speed within 1 %.
    static std::size_t mostOut(std::size_t frames) { return frames + frames / 100 + 16; }

    // Takes all of `frames` in and makes what they amount to at `speed` (1:
    // as recorded; above 1, fewer frames) into `out`, which holds `room`
    // frames (at least mostOut(frames)); answers how many. The frames the
    // converter's filter holds back come out with the next call.
    std::size_t process(const float* in, std::size_t frames, double speed, float* out, std::size_t room);
    // Forgets what it holds (after a pause), keeping nothing of before.
    void reset();

private:
    void* state_ = nullptr;  // SRC_STATE
    unsigned channels_;
};

}  // namespace kelvane::platform
