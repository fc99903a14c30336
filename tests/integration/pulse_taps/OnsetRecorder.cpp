/*
 * Opens a recording stream on a shared connection and searches the incoming audio for the first
 * sample above a threshold. The stream's read callback does the search and publishes the result
 * through atomics, which other threads can poll. The connection must outlive the recorder, since
 * the destructor uses it again to close the stream.
 */
#include "OnsetRecorder.h"

#include <pulse/rtclock.h>

#include <cmath>
#include <stdexcept>

namespace kelvane::testing {
namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint8_t kChannels = 2;

}  // namespace

OnsetRecorder::OnsetRecorder(platform::PulseAudioConnection& connection, const std::string& source, float threshold)
    : connection_(connection), threshold_(threshold) {
    platform::PulseAudioConnection::Session session(connection_);
    if (session.status() != 0) throw std::runtime_error("no server for the onset recorder");
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, kChannels};
    stream_ = pa_stream_new(session.context(), "onset recorder", &spec, nullptr);
    pa_stream_set_read_callback(stream_, &OnsetRecorder::readTrampoline, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // 5 ms at 48 kHz is 240 frames of 8 bytes each, so 1920 bytes. Small fragments let the
    // callback run often.
    attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &spec));
    // The timing flags keep latency data coming and interpolate between updates; the callback
    // needs a latency for each chunk it examines.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(stream_, source.c_str(), &attributes, flags) < 0) {
        throw std::runtime_error("cannot record " + source);
    }
}

OnsetRecorder::~OnsetRecorder() {
    platform::PulseAudioConnection::Session session(connection_);
    // The callback goes first, so that nothing calls into this object while the stream is being
    // closed.
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

std::optional<double> OnsetRecorder::onsetMicroseconds() const {
    const double onset = onset_.load();
    if (onset < 0.0) return std::nullopt;
    return onset;
}

void OnsetRecorder::onReadable() {
    while (pa_stream_readable_size(stream_) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Zero bytes means there is nothing to drop. Null data with a size is a hole in the
        // stream: it is not searched but still has to be dropped below.
        if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0) return;
        pa_usec_t latency = 0;
        int negative = 0;
        const bool timed = pa_stream_get_latency(stream_, &latency, &negative) == 0;
        // The first 21 fragments are skipped, and once an onset is stored it is never replaced.
        if (data != nullptr && timed && onset_.load() < 0.0 && fragments_.load() > 20) {
            // The oldest unread sample was rendered `latency` ago; this chunk starts with it.
            const double start = static_cast<double>(pa_rtclock_now()) -
                                 (negative != 0 ? -static_cast<double>(latency) : static_cast<double>(latency));
            const auto* samples = static_cast<const float*>(data);
            const std::size_t count = bytes / sizeof(float);
            for (std::size_t i = 0; i < count; ++i) {
                if (std::fabs(samples[i]) > threshold_) {
                    // Samples are interleaved, so index 480 or 481 is frame 240, which lies 5000
                    // microseconds after the start.
                    onset_.store(start + static_cast<double>(i / kChannels) * 1e6 / kRate);
                    break;
                }
            }
        }
        fragments_.fetch_add(1);
        pa_stream_drop(stream_);
    }
}

// Mainloop thread.
void OnsetRecorder::readTrampoline(pa_stream*, std::size_t, void* userdata) {
    static_cast<OnsetRecorder*>(userdata)->onReadable();
}

}  // namespace kelvane::testing
