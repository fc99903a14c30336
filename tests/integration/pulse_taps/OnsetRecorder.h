#pragma once

#include <pulse/stream.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/linux/PulseAudioConnection.h"

namespace kelvane::testing {

// Records a source (float32, 48 kHz, stereo, 5 ms fragments) and notes when
// its first sample above a threshold was rendered, on the pa_rtclock in
// microseconds: two recorders on one connection share one timeline, so the
// difference of their onsets is the delay between the two sources.
class OnsetRecorder {
public:
    OnsetRecorder(platform::PulseAudioConnection& connection, const std::string& source, float threshold);
    ~OnsetRecorder();
    OnsetRecorder(const OnsetRecorder&) = delete;
    OnsetRecorder& operator=(const OnsetRecorder&) = delete;

    bool flowing() const { return fragments_.load() > 20; }
    std::optional<double> onsetMicroseconds() const;

private:
    // Mainloop thread.
    void onReadable();
    static void readTrampoline(pa_stream* stream, std::size_t bytes, void* userdata);

    platform::PulseAudioConnection& connection_;
    float threshold_;
    pa_stream* stream_ = nullptr;
    std::atomic<unsigned> fragments_{0};
    std::atomic<double> onset_{-1.0};
};

}  // namespace kelvane::testing
