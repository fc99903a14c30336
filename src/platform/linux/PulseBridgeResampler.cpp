#include "platform/linux/PulseBridgeResampler.h"

#include <samplerate.h>

#include <algorithm>

namespace kelvane::platform {

PulseBridgeResampler::PulseBridgeResampler(unsigned channels) : channels_(channels) {
    int error = 0;
    if (channels > 0) state_ = src_new(SRC_SINC_FASTEST, static_cast<int>(channels), &error);
}

PulseBridgeResampler::~PulseBridgeResampler() {
    if (state_ != nullptr) src_delete(static_cast<SRC_STATE*>(state_));
}

void PulseBridgeResampler::reset() {
    if (state_ != nullptr) src_reset(static_cast<SRC_STATE*>(state_));
}

std::size_t PulseBridgeResampler::process(const float* in, std::size_t frames, double speed, float* out,
                                          std::size_t room) {
    if (state_ == nullptr || frames == 0) return 0;
    // The converter's ratio is frames out per frame in.
    const double ratio = 1.0 / std::clamp(speed, 0.99, 1.01);
    std::size_t made = 0;
    // It may stop short of the input when the output is full; room is
    // reckoned for all of it, so this ends after one pass or two.
    while (frames > 0 && made < room) {
        SRC_DATA data{};
        data.data_in = in;
        data.data_out = out + made * channels_;
        data.input_frames = static_cast<long>(frames);
        data.output_frames = static_cast<long>(room - made);
        data.src_ratio = ratio;
        data.end_of_input = 0;
        if (src_process(static_cast<SRC_STATE*>(state_), &data) != 0) break;
        made += static_cast<std::size_t>(data.output_frames_gen);
        const auto used = static_cast<std::size_t>(data.input_frames_used);
        in += used * channels_;
        frames -= used;
        if (used == 0 && data.output_frames_gen == 0) break;
    }
    return made;
}

}  // namespace kelvane::platform
