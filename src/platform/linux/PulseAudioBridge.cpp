#include "platform/linux/PulseAudioBridge.h"
#include "platform/linux/PulseBridgeFragmentAction.h"
#include "platform/linux/PulseBridgeWriteBudget.h"

#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/AudioBufferList.h"
#include "platform/linux/PulseBridgeClockFollower.h"

namespace kelvane::platform {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr const char* kStreamName = "Kelvane Software Volume";
constexpr std::chrono::milliseconds kStartBound{2000};
// Recorded frames resampled at a time: a recording that comes in larger
// pieces (after a stall) is taken in several.
constexpr std::size_t kResampledFrames = 2048;
// A one-shot timer that wakes a waiting main thread. Made and freed with the
// mainloop lock held.
class StartDeadline {
public:
    StartDeadline(pa_threaded_mainloop* mainloop, pa_context* context, std::chrono::milliseconds bound)
        : mainloop_(mainloop) {
        const auto usec = static_cast<pa_usec_t>(std::chrono::microseconds(bound).count());
        event_ = pa_context_rttime_new(context, pa_rtclock_now() + usec, &StartDeadline::expiredTrampoline, this);
    }
    ~StartDeadline() {
        if (event_ != nullptr) pa_threaded_mainloop_get_api(mainloop_)->time_free(event_);
    }
    StartDeadline(const StartDeadline&) = delete;
    StartDeadline& operator=(const StartDeadline&) = delete;

    bool expired() const { return expired_ || event_ == nullptr; }

private:
    // Mainloop thread.
    void onExpired() {
        expired_ = true;
        pa_threaded_mainloop_signal(mainloop_, 0);
    }
    static void expiredTrampoline(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
        static_cast<StartDeadline*>(userdata)->onExpired();
    }

    pa_threaded_mainloop* mainloop_;
    pa_time_event* event_ = nullptr;
    bool expired_ = false;
};

std::uint32_t bytesFor(std::chrono::microseconds span, const pa_sample_spec& spec) {
    return static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(span.count()), &spec));
}

// Any sample that is not zero (of either sign), in float32 frames.
bool carriesSound(const void* data, std::size_t bytes) {
    const auto* bytesIn = static_cast<const unsigned char*>(data);
    for (std::size_t at = 0; at + sizeof(std::uint32_t) <= bytes; at += sizeof(std::uint32_t)) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, bytesIn + at, sizeof bits);
        if ((bits & 0x7FFFFFFFu) != 0) return true;
    }
    return false;
}

bool isFailed(pa_stream* stream) {
    const auto state = pa_stream_get_state(stream);
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

}  // namespace

std::uint32_t pulseFragmentFrames(std::chrono::microseconds fragment, std::uint32_t rate) {
    const double frames = static_cast<double>(fragment.count()) * rate / 1e6;
    std::uint32_t power = 16;
    // Nearest on a log scale: the next power up once past the geometric mean.
    while (power < (1u << 20) && frames > power * std::sqrt(2.0)) power *= 2;
    return power;
}

PulseAudioBridge::PulseAudioBridge(PulseAudioConnection& connection, AudioObjectID device,
                                   PulseBridgeEndpoints endpoints, PulseBridgeTuning tuning)
    : connection_(connection), device_(device), endpoints_(std::move(endpoints)), tuning_(tuning) {}

PulseAudioBridge::~PulseAudioBridge() { stop(); }

void PulseAudioBridge::setIOProc(AudioDeviceIOProc proc, void* clientData) {
    proc_ = proc;
    clientData_ = clientData;
}

PulseAudioBridge::Statistics PulseAudioBridge::statistics() const {
    return {callbacks_.load(relaxed),     framesRecorded_.load(relaxed),
            framesDropped_.load(relaxed), framesMissing_.load(relaxed),
            underflows_.load(relaxed),    playbackRate_.load(relaxed),
            playbackFill_.load(relaxed),  idle_.load(relaxed)};
}

pa_stream* PulseAudioBridge::newStream(pa_context* context, const char* name) {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, endpoints_.rate, endpoints_.channels};
    pa_channel_map map;
    const pa_channel_map* mapPointer = nullptr;
    if (!endpoints_.channelMap.empty() && pa_channel_map_parse(&map, endpoints_.channelMap.c_str()) != nullptr &&
        map.channels == spec.channels) {
        mapPointer = &map;
    }
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, name);
    // The playback's volume is set by us from its first sample: a session
    // manager that restores a stream's last volume (WirePlumber) must not.
    pa_proplist_sets(properties, "state.restore-props", "false");
    pa_stream* stream = pa_stream_new_with_proplist(context, name, &spec, mapPointer, properties);
    pa_proplist_free(properties);
    if (stream != nullptr) pa_stream_set_state_callback(stream, &PulseAudioBridge::stateTrampoline, this);
    return stream;
}

int PulseAudioBridge::start() {
    if (running()) return 0;
    PulseAudioConnection::Session session(connection_);
    if (session.status() != 0) return session.status();
    pa_context* context = session.context();
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, endpoints_.rate, endpoints_.channels};
    if (!pa_sample_spec_valid(&spec)) return PA_ERR_INVALID;

    mainloop_ = session.mainloop();
    frameBytes_ = pa_frame_size(&spec);
    sampleTime_ = 0;
    PulseBridgeClockFollower::Settings drift;
    // At most what the prebuffer leaves once the device has taken its first
    // fragment: a start-up burst (kept in the headroom, not dropped) is played
    // off instead of being kept as delay.
    drift.highestTargetMicroseconds = static_cast<double>((tuning_.prebuffer - tuning_.fragment).count());
    // At least half a fragment queued: a fill that settled lower is raised gently.
    drift.lowestTargetMicroseconds = static_cast<double>((tuning_.fragment / 2).count());
    drift_ = PulseBridgeClockFollower(drift);
    speed_ = 1.0;
    playbackRate_.store(endpoints_.rate, relaxed);
    resampler_ = std::make_unique<PulseBridgeResampler>(endpoints_.channels);
    if (!resampler_->valid()) {
        resampler_.reset();
        return PA_ERR_INTERNAL;
    }
    resampled_.assign(PulseBridgeResampler::mostOut(kResampledFrames) * endpoints_.channels, 0.0f);

    record_ = newStream(context, kStreamName);
    playback_ = newStream(context, kStreamName);
    if (record_ == nullptr || playback_ == nullptr) {
        const int error = pa_context_errno(context);
        disconnect();
        return error != 0 ? error : PA_ERR_INTERNAL;
    }
    pa_stream_set_read_callback(record_, &PulseAudioBridge::readTrampoline, this);
    pa_stream_set_suspended_callback(record_, &PulseAudioBridge::suspendedTrampoline, this);
    pa_stream_set_underflow_callback(playback_, &PulseAudioBridge::underflowTrampoline, this);
    playbackCorked_ = false;
    tapAsleep_ = false;
    idle_.store(false, relaxed);
    lastSound_ = pa_rtclock_now();

    const auto fragment = static_cast<std::uint32_t>(pulseFragmentFrames(tuning_.fragment, spec.rate) * frameBytes_);
    fragmentBytes_ = fragment;
    pa_buffer_attr recordAttributes{};
    recordAttributes.maxlength = static_cast<std::uint32_t>(-1);
    recordAttributes.fragsize = fragment;
    pa_buffer_attr playbackAttributes{};
    playbackAttributes.tlength =
        bytesFor(std::max(tuning_.playbackCeiling, tuning_.prebuffer + 2 * tuning_.fragment), spec);
    playbackAttributes.maxlength = playbackAttributes.tlength;
    // An emptied stream waits for a full prebuffer again: an audible gap, so
    // the prebuffer is what carries a join of a new stream to the tap.
    playbackAttributes.prebuf = bytesFor(tuning_.prebuffer, spec);
    playbackAttributes.minreq = fragment;
    playbackAttributes.fragsize = static_cast<std::uint32_t>(-1);

    // Neither stream may be moved elsewhere: if the tap or the device goes,
    // the bridge stops carrying audio instead of playing to another output.
    // The recording lets the tap suspend by the server's own idle rule (no
    // stream played into it for a while): then nothing is recorded and the
    // playback is corked, so the device may suspend too and the bridge costs
    // nothing; the tap's first sound again wakes both.
    const auto recordFlags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE |
                                                            PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
    const auto playbackFlags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    // Given at connection, the volume holds from the stream's first sample.
    pa_cvolume volume{};
    const pa_cvolume* volumePointer = nullptr;
    if (playbackVolume_) volumePointer = pa_cvolume_set(&volume, spec.channels, *playbackVolume_);
    if (pa_stream_connect_playback(playback_, endpoints_.sinkName.c_str(), &playbackAttributes, playbackFlags,
                                   volumePointer, nullptr) < 0 ||
        pa_stream_connect_record(record_, endpoints_.sourceName.c_str(), &recordAttributes, recordFlags) < 0) {
        const int error = pa_context_errno(context);
        disconnect();
        return error != 0 ? error : PA_ERR_INTERNAL;
    }

    {
        StartDeadline deadline(mainloop_, context, kStartBound);
        while (
            !(pa_stream_get_state(record_) == PA_STREAM_READY && pa_stream_get_state(playback_) == PA_STREAM_READY)) {
            if (isFailed(record_) || isFailed(playback_) || deadline.expired() ||
                pa_context_get_state(context) != PA_CONTEXT_READY) {
                const int error =
                    isFailed(record_) || isFailed(playback_) ? pa_context_errno(context) : PA_ERR_TIMEOUT;
                disconnect();
                return error != 0 ? error : PA_ERR_NOENTITY;
            }
            pa_threaded_mainloop_wait(mainloop_);
        }
    }
    playbackIndex_ = pa_stream_get_index(playback_);
    // The server may have granted another ceiling than asked for.
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(playback_);
    ceilingBytes_ = granted != nullptr ? granted->tlength : playbackAttributes.tlength;
    // PulseAudio grants less than asked (the latency it adjusted to) but takes
    // writes up to the maximum length: a fragment that finds the requests
    // behind (the server's main thread held up while the device played on)
    // is queued there, not dropped; dropping it would be a gap, and would
    // teach the rate control a drift that is not there.
    const std::size_t asked = playbackAttributes.tlength;
    const std::size_t longest = granted != nullptr ? std::min<std::size_t>(granted->maxlength, asked) : asked;
    writeBudget_ = PulseBridgeWriteBudget(longest > ceilingBytes_ ? longest - ceilingBytes_ : 0);
    // A tap already asleep as the recording joined it (its idle rule may act
    // before a slow start gets here), or one that fell asleep before the
    // playback was ready, tells nothing later: the playback is corked now.
    tapAsleep_ = pa_stream_is_suspended(record_) == 1;
    if (tapAsleep_) setPlaybackCorked(true);
    restartIdleTap(session);
    return 0;
}

void PulseAudioBridge::restartIdleTap(PulseAudioConnection::Session& session) {
    if (endpoints_.restartSinkName.empty()) return;
    pa_context* context = session.context();
    // PipeWire's pulse server renders at the asked latency at once, and a
    // suspend there can leave the tap's link paused for good. PulseAudio
    // renders an idle null sink's current (up to 2 s) block first; a sink
    // that carries a stream renders finely already, and a suspend would cut
    // that stream for a moment.
    struct Probe {
        bool pipeWire = false;
        std::uint32_t sink = PA_INVALID_INDEX;
        bool busy = false;
    } probe;
    const auto onServer = [](pa_context*, const pa_server_info* info, void* userdata) {
        if (info != nullptr && info->server_name != nullptr &&
            std::strstr(info->server_name, "PipeWire") != nullptr) {
            static_cast<Probe*>(userdata)->pipeWire = true;
        }
    };
    if (session.await(pa_context_get_server_info(context, onServer, &probe)) != 0 || probe.pipeWire) return;
    const auto onSink = [](pa_context*, const pa_sink_info* info, int endOfList, void* userdata) {
        if (endOfList == 0 && info != nullptr) static_cast<Probe*>(userdata)->sink = info->index;
    };
    if (session.await(
            pa_context_get_sink_info_by_name(context, endpoints_.restartSinkName.c_str(), onSink, &probe)) != 0 ||
        probe.sink == PA_INVALID_INDEX) {
        return;
    }
    const auto onInput = [](pa_context*, const pa_sink_input_info* info, int endOfList, void* userdata) {
        auto* found = static_cast<Probe*>(userdata);
        if (endOfList == 0 && info != nullptr && info->sink == found->sink) found->busy = true;
    };
    if (session.await(pa_context_get_sink_input_info_list(context, onInput, &probe)) != 0 || probe.busy) return;
    // Fire and forget, both in order: a refusal only delays the first data.
    for (const int suspend : {1, 0}) {
        if (pa_operation* operation = pa_context_suspend_sink_by_name(context, endpoints_.restartSinkName.c_str(),
                                                                      suspend, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
    }
}

int PulseAudioBridge::restart() {
    if (!running()) return 0;
    stop();
    return start();
}

void PulseAudioBridge::stop() {
    if (!running()) return;
    PulseAudioConnection::Session session(connection_);
    disconnect();
}

void PulseAudioBridge::disconnect() {
    playbackIndex_ = PA_INVALID_INDEX;
    // With the callbacks cleared under the lock, the mainloop thread cannot
    // call into this bridge once the lock is released.
    for (pa_stream** stream : {&record_, &playback_}) {
        if (*stream == nullptr) continue;
        pa_stream_set_read_callback(*stream, nullptr, nullptr);
        pa_stream_set_state_callback(*stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(*stream, nullptr, nullptr);
        pa_stream_set_suspended_callback(*stream, nullptr, nullptr);
        if (pa_stream_get_state(*stream) != PA_STREAM_UNCONNECTED) pa_stream_disconnect(*stream);
        pa_stream_unref(*stream);
        *stream = nullptr;
    }
}

void PulseAudioBridge::onStreamStateChanged() {
    if (mainloop_ != nullptr) pa_threaded_mainloop_signal(mainloop_, 0);
}

void PulseAudioBridge::onRecordSuspendedChanged() {
    // The tap slept by the server's rule; its first sound again uncorks (deliver).
    tapAsleep_ = pa_stream_is_suspended(record_) == 1;
    if (tapAsleep_) setPlaybackCorked(true);
}

void PulseAudioBridge::setPlaybackCorked(bool corked) {
    if (corked == playbackCorked_ || pa_stream_get_state(playback_) != PA_STREAM_READY) return;
    playbackCorked_ = corked;
    idle_.store(corked, relaxed);
    // Fire and forget: a refused cork leaves the device held, as before; a refused
    // uncork is tried again with the next fragment.
    if (pa_operation* operation = pa_stream_cork(playback_, corked ? 1 : 0, nullptr, nullptr)) {
        pa_operation_unref(operation);
    } else {
        playbackCorked_ = !corked;
        idle_.store(!corked, relaxed);
        return;
    }
    if (corked) {
        // What is queued is silence: dropped, so the next sound waits only for the prebuffer.
        if (pa_operation* operation = pa_stream_flush(playback_, nullptr, nullptr)) {
            pa_operation_unref(operation);
            writeBudget_.reset();
        }
    } else {
        // The fill starts afresh from the prebuffer, as after a start; the clocks are the same.
        drift_.resettle();
        resampler_->reset();
    }
}

void PulseAudioBridge::onRecordReadable() {
    while (pa_stream_readable_size(record_) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(record_, &data, &bytes) < 0 || bytes == 0) return;
        if (data != nullptr) {
            deliver(data, bytes);
        } else {
            // A hole in the recording: nothing to play for it.
            framesMissing_.fetch_add(static_cast<std::uint32_t>(bytes / frameBytes_), relaxed);
        }
        pa_stream_drop(record_);
    }
}

void PulseAudioBridge::deliver(const void* data, std::size_t bytes) {
    const std::size_t frames = bytes / frameBytes_;
    framesRecorded_.fetch_add(static_cast<std::uint32_t>(frames), relaxed);
    // Nothing but silence for the idle span (the tap's server may not suspend it,
    // or a stream plays zeros): the device is let go until there is sound again,
    // which is played then from its first sample.
    const pa_usec_t heard = pa_rtclock_now();
    const bool sound = carriesSound(data, bytes);
    if (sound) lastSound_ = heard;
    switch (pulseBridgeFragmentAction(playbackCorked_, sound, tapAsleep_, heard - lastSound_,
                                      static_cast<std::uint64_t>(tuning_.idleAfter.count()))) {
    case PulseBridgeFragmentAction::corkAndDrop:
        setPlaybackCorked(true);
        [[fallthrough]];
    case PulseBridgeFragmentAction::drop:
        sampleTime_ += frames;
        return;
    case PulseBridgeFragmentAction::wakeAndPlay:
        setPlaybackCorked(false);
        break;
    case PulseBridgeFragmentAction::play:
        break;
    }
    const auto* in = static_cast<const float*>(data);
    const std::size_t samples = resampled_.size();
    for (std::size_t left = frames; left > 0;) {
        const std::size_t piece = std::min(left, kResampledFrames);
        const std::size_t made =
            resampler_->process(in, piece, speed_, resampled_.data(), samples / endpoints_.channels);
        play(resampled_.data(), made);
        in += piece * endpoints_.channels;
        left -= piece;
    }
}

void PulseAudioBridge::play(const float* frames, std::size_t count) {
    std::size_t room = 0;
    const bool ready = pa_stream_get_state(playback_) == PA_STREAM_READY;
    if (ready) {
        room = pa_stream_writable_size(playback_);
        if (room == static_cast<std::size_t>(-1)) room = 0;
        if (room <= ceilingBytes_) followFill(ceilingBytes_ - room);
    }
    // What does not fit under the ceiling and what is left of the headroom is dropped, never queued.
    const std::size_t fits = ready ? writeBudget_.writable(room) : 0;
    std::size_t playable = std::min(count * frameBytes_, fits) / frameBytes_ * frameBytes_;
    void* out = nullptr;
    if (playable > 0 && (pa_stream_begin_write(playback_, &out, &playable) < 0 || out == nullptr)) playable = 0;
    playable = playable / frameBytes_ * frameBytes_;
    framesDropped_.fetch_add(static_cast<std::uint32_t>(count - playable / frameBytes_), relaxed);
    if (playable == 0) {
        if (out != nullptr) pa_stream_cancel_write(playback_);
        sampleTime_ += count;
        return;
    }

    // A callback that leaves part of its output alone plays silence there.
    std::memset(out, 0, playable);
    // The callback only reads its input; the list's type has no const buffer.
    AudioBuffer input{endpoints_.channels, static_cast<std::uint32_t>(playable), const_cast<float*>(frames)};
    AudioBuffer output{endpoints_.channels, static_cast<std::uint32_t>(playable), out};
    AudioBufferList inputList{1, &input};
    AudioBufferList outputList{1, &output};
    const AudioTimeStamp now{static_cast<double>(sampleTime_), pa_rtclock_now() * 1000};
    if (proc_ != nullptr) proc_(device_, &now, &inputList, &now, &outputList, &now, clientData_);
    callbacks_.fetch_add(1, relaxed);
    sampleTime_ += count;
    // Dropped: a refused write loses this fragment only; the next one is tried afresh.
    if (pa_stream_write(playback_, out, playable, nullptr, 0, PA_SEEK_RELATIVE) == 0)
        writeBudget_.wrote(playable, room);
}

void PulseAudioBridge::followFill(std::size_t fillBytes) {
    // The fill is what the server has not asked back of the ceiling: at the
    // device's own rate, and all that is queued of ours, since the server
    // resamples nothing.
    const double measured = static_cast<double>(fillBytes / frameBytes_) * 1e6 / static_cast<double>(endpoints_.rate);
    speed_ = drift_.observe(pa_rtclock_now(), measured);
    playbackFill_.store(static_cast<std::uint32_t>(drift_.smoothedFill()), relaxed);
    playbackRate_.store(static_cast<std::uint32_t>(std::lround(endpoints_.rate * speed_)), relaxed);
}

// Mainloop thread.
void PulseAudioBridge::readTrampoline(pa_stream*, std::size_t, void* userdata) {
    static_cast<PulseAudioBridge*>(userdata)->onRecordReadable();
}

// Mainloop thread.
void PulseAudioBridge::suspendedTrampoline(pa_stream*, void* userdata) {
    static_cast<PulseAudioBridge*>(userdata)->onRecordSuspendedChanged();
}

// Mainloop thread.
void PulseAudioBridge::underflowTrampoline(pa_stream*, void* userdata) {
    static_cast<PulseAudioBridge*>(userdata)->underflows_.fetch_add(1, relaxed);
}

// Mainloop thread.
void PulseAudioBridge::stateTrampoline(pa_stream*, void* userdata) {
    static_cast<PulseAudioBridge*>(userdata)->onStreamStateChanged();
}

}  // namespace kelvane::platform
