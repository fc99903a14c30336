#pragma once

#include <pulse/def.h>
#include <pulse/stream.h>
#include <pulse/volume.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioDeviceIOProc.h"
#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseBridgeClockFollower.h"
#include "platform/linux/PulseBridgeResampler.h"
#include "platform/linux/PulseBridgeWriteBudget.h"

namespace kelvane::platform {

// The two ends of a bridge and the format both streams carry (float32).
struct PulseBridgeEndpoints {
    std::string sourceName;  // the tap sink's monitor
    // The sink whose monitor sourceName is, when it is a null sink of ours:
    // restarted once the record stream is connected, so that it renders in
    // fragments at once instead of finishing its current (up to 2 s) block;
    // only on PulseAudio, and only while no stream plays on it.
    std::string restartSinkName;
    std::string sinkName;  // the device
    std::uint32_t rate = 48000;
    std::uint8_t channels = 2;
    std::string channelMap;  // pa_channel_map_snprint form; empty for the default

    bool operator==(const PulseBridgeEndpoints&) const = default;
};

// How the bridge buffers.
struct PulseBridgeTuning {
    // What the record stream is asked to deliver at a time (the tap's monitor
    // posts as finely as its most demanding stream asks), taken as the power
    // of two frames nearest to it (pulseFragmentFrames).
    std::chrono::microseconds fragment{10'000};
    // Playback starts once this much is queued: room for the fill to fall
    // when the device's clock runs fast, and to ride out the short pause in
    // the tap's output when a new stream joins it.
    std::chrono::microseconds prebuffer{25'000};
    // The playback buffer never holds more than this; what does not fit is
    // dropped (after a stall, the tap delivers what it rendered meanwhile at
    // once). It is also the latency the device is asked for (the server
    // renders ahead by part of it), so it stays close to the prebuffer.
    std::chrono::microseconds playbackCeiling{45'000};
    // After this long with nothing but silence recorded the playback is corked,
    // so that the device may suspend (the span a sound server waits on an idle sink).
    std::chrono::microseconds idleAfter{5'000'000};
};

// The frames of one fragment of `fragment` at `rate`: the nearest power of
// two, at least 16. PipeWire runs its graphs in power-of-two quanta; a
// fragment of another size arrives once or twice a cycle in a beat, and the
// playback fill swings by a whole fragment with it, down to near empty.
std::uint32_t pulseFragmentFrames(std::chrono::microseconds fragment, std::uint32_t rate);

// An aggregate device: a record stream on a tap's monitor and a playback
// stream on the device, made when started and gone when stopped. While
// started, every recorded fragment is handed to the IO callback, on the
// mainloop thread, as its input with a playback buffer of the same size as
// its output, which is then written.
//
// Delay stays bounded: the playback buffer never grows past its ceiling, and
// the tap's audio is resampled (PulseBridgeResampler.h) by the estimated
// ratio of the tap's clock to the device's, so that the playback fill stays
// where it settled after start (PulseBridgeClockFollower.h). Our own streams
// carry our process ID, so no tap ever moves them.
//
// Main thread only, except statistics(). The mainloop thread shares with the
// main thread only the relaxed atomic counters; the IO path allocates nothing
// and takes no lock of ours.
class PulseAudioBridge {
public:
    struct Statistics {
        // Counted from construction, wrapping at 2^32.
        std::uint32_t callbacks = 0;
        std::uint32_t framesRecorded = 0;
        std::uint32_t framesDropped = 0;             // recorded but not played: no room, or not ready
        std::uint32_t framesMissing = 0;             // holes in the recording: never recorded, so never played
        std::uint32_t underflows = 0;                // times the playback buffer ran empty after playing began
        std::uint32_t playbackRate = 0;              // Hz: the rate the tap's audio is played at, as last set
        std::uint32_t playbackFillMicroseconds = 0;  // smoothed, of the playback buffer
        // The tap suspended (nothing played into it) and the playback is corked, letting the device sleep.
        bool idle = false;
    };

    PulseAudioBridge(PulseAudioConnection& connection, AudioObjectID device, PulseBridgeEndpoints endpoints,
                     PulseBridgeTuning tuning = {});
    ~PulseAudioBridge();
    PulseAudioBridge(const PulseAudioBridge&) = delete;
    PulseAudioBridge& operator=(const PulseAudioBridge&) = delete;

    // While stopped. A null proc clears it.
    void setIOProc(AudioDeviceIOProc proc, void* clientData);
    // While stopped: the volume, on every channel, the playback stream has
    // from its first sample on the next start; none for the server's default.
    void setPlaybackVolume(std::optional<pa_volume_t> volume) { playbackVolume_ = volume; }
    // The server's index of the playback stream while started, else PA_INVALID_INDEX.
    std::uint32_t playbackIndex() const { return playbackIndex_; }
    // Connects both streams and waits, bounded, until both are ready. 0 or a
    // PA_ERR_* code; on failure nothing is left connected.
    int start();
    // Once it has returned the callback is not running and will not run again
    // until the next start.
    void stop();
    bool running() const { return record_ != nullptr; }
    // A started bridge whose streams went with an earlier connection is
    // started again on the current one. 0 or a PA_ERR_* code.
    int restart();

    const PulseBridgeEndpoints& endpoints() const { return endpoints_; }
    Statistics statistics() const;

private:
    void disconnect();  // with the mainloop lock held
    pa_stream* newStream(pa_context* context, const char* name);

    // Mainloop thread.
    void onRecordReadable();
    void onStreamStateChanged();
    void onRecordSuspendedChanged();
    void setPlaybackCorked(bool corked);
    void deliver(const void* data, std::size_t bytes);
    // Frames of the device's rate, resampled.
    void play(const float* frames, std::size_t count);
    void followFill(std::size_t fillBytes);
    // With the session of start().
    void restartIdleTap(PulseAudioConnection::Session& session);

    static void readTrampoline(pa_stream* stream, std::size_t bytes, void* userdata);
    static void stateTrampoline(pa_stream* stream, void* userdata);
    static void underflowTrampoline(pa_stream* stream, void* userdata);
    static void suspendedTrampoline(pa_stream* stream, void* userdata);

    PulseAudioConnection& connection_;
    AudioObjectID device_;
    PulseBridgeEndpoints endpoints_;
    PulseBridgeTuning tuning_;
    AudioDeviceIOProc proc_ = nullptr;
    void* clientData_ = nullptr;
    std::optional<pa_volume_t> playbackVolume_;
    std::uint32_t playbackIndex_ = PA_INVALID_INDEX;  // main thread

    pa_threaded_mainloop* mainloop_ = nullptr;  // while started
    pa_stream* record_ = nullptr;
    pa_stream* playback_ = nullptr;
    std::size_t frameBytes_ = 0;
    std::size_t fragmentBytes_ = 0;
    std::size_t ceilingBytes_ = 0;

    // Mainloop thread only, while started.
    std::uint64_t sampleTime_ = 0;
    PulseBridgeClockFollower drift_;
    double speed_ = 1.0;  // the follower's last answer
    // Beyond the ceiling, up to what was asked for: room for fragments the
    // server has not asked for yet because its requests came late.
    PulseBridgeWriteBudget writeBudget_;
    std::unique_ptr<PulseBridgeResampler> resampler_;
    std::vector<float> resampled_;  // made at start, for kResampledFrames in
    bool playbackCorked_ = false;
    bool tapAsleep_ = false;       // the recording's last suspend notice
    std::uint64_t lastSound_ = 0;  // pa_rtclock_now() of the last sound recorded

    std::atomic<std::uint32_t> callbacks_{0};
    std::atomic<std::uint32_t> framesRecorded_{0};
    std::atomic<std::uint32_t> framesDropped_{0};
    std::atomic<std::uint32_t> framesMissing_{0};
    std::atomic<std::uint32_t> underflows_{0};
    std::atomic<std::uint32_t> playbackRate_{0};
    std::atomic<std::uint32_t> playbackFill_{0};
    std::atomic<bool> idle_{false};
};

}  // namespace kelvane::platform
