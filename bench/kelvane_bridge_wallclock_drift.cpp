// kelvane_bridge_wallclock_drift [--minutes N] [--device-fast] [--every S]
//
// The bridge's own delay measured input against output on the wall clock,
// on a private sound server (a long run, started by hand, not in CI).
//
// Noise plays into the tap. One client records the tap's monitor (what the
// bridge takes in) and the device's monitor (what it put out) together. Each
// recording's frames are placed on the wall clock by a straight line fitted
// to when its fragments arrived, so two sinks running at different speeds
// cannot read as delay: the delay of a 100 ms block of the device's monitor
// is the wall time of its first frame less that of the tap's frame it
// matches (by cross-correlation). Every few seconds it prints the delay, the
// discontinuities (the delay jumping by more than 0.5 ms between blocks), the
// silent 5 ms blocks on the device while the tap carries sound, the bridge's
// playback rate and fill, how fast the device runs against the tap, and what
// the server says it holds of the bridge's recording and playback.
//
// --device-fast: a silent 47990 Hz stream plays on the device too; PulseAudio's
// null sink then runs about 100 ppm fast (its clock advances by whole
// microseconds per rendered chunk, and the resampled stream makes the chunks uneven).

#include <pulse/context.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "fixtures/PrivatePulseServer.h"
#include "platform/AudioHardware.h"
#include "platform/linux/PulseAudioHardware.h"

namespace {

using namespace std::chrono_literals;
using kelvane::testing::PrivatePulseServer;
namespace platform = kelvane::platform;

constexpr std::uint32_t kRate = 48000;
constexpr long kBlock = kRate / 10;  // frames per delay measure
constexpr long kSilentBlock = 240;   // 5 ms
constexpr double kJumpMilliseconds = 0.5;
constexpr double kFitSeconds = 10.0;
// The server sends a recording in whole fragments and keeps the rest: with
// 10 ms the part kept wanders with the sink's chunks and reads as up to 10 ms
// of delay coming and going over minutes.
constexpr pa_usec_t kRigFragment = 2'000;
constexpr const char* kBridgeStreams = "Kelvane Software Volume";
constexpr const char* kTapRecorder = "wallclock tap recorder";
constexpr const char* kDeviceRecorder = "wallclock device recorder";

float whiteAt(std::uint64_t frame) {
    std::uint64_t z = frame + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5);
}

// Low passed (a 16-frame average), so that a resampled copy still correlates
// with the original across a block although its lag creeps within the block.
float noiseAt(std::uint64_t frame) {
    float sum = 0.0f;
    for (std::uint64_t k = 0; k < 16; ++k) sum += whiteAt(frame + k);
    return sum * 0.1f;
}

// Where a recording's frames fall on the wall clock: a line fitted (least
// squares) to (frames received, arrival time) over the last kFitSeconds.
// Arrival lags capture by a scheduling delay that scatters but does not drift.
class WallClockFit {
public:
    void add(double frames, double seconds) {
        points_.push_back({frames, seconds});
        while (points_.size() > 2 && points_.front().second < seconds - kFitSeconds) points_.pop_front();
        ready_ = false;
    }
    bool usable() const { return points_.size() >= 50; }
    // Seconds of the wall clock at frame `frame`.
    double at(double frame) {
        fit();
        return intercept_ + slope_ * frame;
    }
    double frameAt(double seconds) {
        fit();
        return (seconds - intercept_) / slope_;
    }
    // Frames per wall second.
    double rate() {
        fit();
        return 1.0 / slope_;
    }

private:
    void fit() {
        if (ready_) return;
        ready_ = true;
        const double x0 = points_.front().first, y0 = points_.front().second;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [x, y] : points_) {
            sx += x - x0;
            sy += y - y0;
            sxx += (x - x0) * (x - x0);
            sxy += (x - x0) * (y - y0);
        }
        const auto n = static_cast<double>(points_.size());
        const double spread = sxx - sx * sx / n;
        slope_ = spread > 0.0 ? (sxy - sx * sy / n) / spread : 1.0 / kRate;
        intercept_ = y0 + sy / n - slope_ * (x0 + sx / n);
    }

    std::deque<std::pair<double, double>> points_;
    bool ready_ = false;
    double slope_ = 1.0 / kRate;
    double intercept_ = 0.0;
};

// One recording's left channel, by frame number from its first frame.
struct Recording {
    pa_stream* stream = nullptr;
    std::mutex lock;
    std::deque<float> frames;  // from frame `base`
    long base = 0;
    long received = 0;
    WallClockFit clock;
    float at(long frame) const { return frames[static_cast<std::size_t>(frame - base)]; }
    long end() const { return base + static_cast<long>(frames.size()); }
    void keepFrom(long frame) {
        while (base < frame && !frames.empty()) {
            frames.pop_front();
            ++base;
        }
    }
};

// One client: the noise player on the tap, the silent fast-maker on the
// device, and the two recordings.
class Rig {
public:
    Rig() {
        mainloop_ = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(mainloop_);
        pa_threaded_mainloop_lock(mainloop_);
        // Streams of our own process are never tapped; these pass for another's.
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_PROCESS_ID, std::to_string(getppid()).c_str());
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_), "wallclock rig", properties);
        pa_proplist_free(properties);
        pa_context_set_state_callback(context_, &Rig::signal, this);
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) throw std::runtime_error("rig: no server");
            pa_threaded_mainloop_wait(mainloop_);
        }
        pa_threaded_mainloop_unlock(mainloop_);
    }
    ~Rig() {
        pa_threaded_mainloop_lock(mainloop_);
        for (auto* stream : {player_, slower_, tap_.stream, device_.stream}) {
            if (stream == nullptr) continue;
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_unlock(mainloop_);
        pa_threaded_mainloop_stop(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
    }

    void playSilenceAt47990(const std::string& sink) {
        pa_threaded_mainloop_lock(mainloop_);
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 47990, 2};
        slower_ = pa_stream_new(context_, "wallclock silence", &spec, nullptr);
        pa_stream_set_write_callback(slower_, &Rig::writeSilence, nullptr);
        connectPlayback(slower_, sink, spec);
        pa_threaded_mainloop_unlock(mainloop_);
    }

    void playNoise(const std::string& sink) {
        pa_threaded_mainloop_lock(mainloop_);
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
        player_ = pa_stream_new(context_, "wallclock noise", &spec, nullptr);
        pa_stream_set_write_callback(player_, &Rig::writeNoise, &playerFrame_);
        connectPlayback(player_, sink, spec);
        pa_threaded_mainloop_unlock(mainloop_);
    }

    void record(Recording& recording, const std::string& source, const char* name) {
        pa_threaded_mainloop_lock(mainloop_);
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
        recording.stream = pa_stream_new(context_, name, &spec, nullptr);
        pa_stream_set_read_callback(recording.stream, &Rig::readable, &recording);
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kRigFragment, &spec));
        // Without ADJUST_LATENCY the small fragment is how the server sends,
        // not the source's latency: the sinks render as they would without the rig.
        pa_stream_connect_record(recording.stream, source.c_str(), &attributes, PA_STREAM_DONT_MOVE);
        pa_threaded_mainloop_unlock(mainloop_);
    }

    Recording tap_;
    Recording device_;

private:
    void connectPlayback(pa_stream* stream, const std::string& sink, const pa_sample_spec& spec) {
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(40'000, &spec));
        // Never waiting for a prebuffer again: frame n keeps its place after an underflow.
        attributes.prebuf = 0;
        attributes.minreq = static_cast<std::uint32_t>(-1);
        pa_stream_connect_playback(stream, sink.c_str(), &attributes,
                                   static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE),
                                   nullptr, nullptr);
    }

    static void writeNoise(pa_stream* stream, std::size_t bytes, void* userdata) {
        auto* frame = static_cast<std::uint64_t*>(userdata);
        void* data = nullptr;
        if (pa_stream_begin_write(stream, &data, &bytes) < 0 || data == nullptr) return;
        auto* out = static_cast<float*>(data);
        const std::size_t frames = bytes / (2 * sizeof(float));
        for (std::size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = noiseAt((*frame)++);
        pa_stream_write(stream, data, frames * 2 * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    }

    static void writeSilence(pa_stream* stream, std::size_t bytes, void*) {
        void* data = nullptr;
        if (pa_stream_begin_write(stream, &data, &bytes) < 0 || data == nullptr) return;
        std::memset(data, 0, bytes);
        pa_stream_write(stream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
    }

    static void readable(pa_stream* stream, std::size_t, void* userdata) {
        auto* recording = static_cast<Recording*>(userdata);
        const double arrived = static_cast<double>(pa_rtclock_now()) / 1e6;
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
            const auto frames = static_cast<long>(bytes / (2 * sizeof(float)));
            {
                std::lock_guard guard(recording->lock);
                const auto* samples = static_cast<const float*>(data);
                for (long i = 0; i < frames; ++i)
                    recording->frames.push_back(data != nullptr ? samples[2 * i] : 0.0f);
                recording->received += frames;
            }
            pa_stream_drop(stream);
        }
        std::lock_guard guard(recording->lock);
        recording->clock.add(static_cast<double>(recording->received), arrived);
    }

    static void signal(pa_context*, void* userdata) {
        pa_threaded_mainloop_signal(static_cast<Rig*>(userdata)->mainloop_, 0);
    }

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* player_ = nullptr;
    pa_stream* slower_ = nullptr;
    std::uint64_t playerFrame_ = 0;
};

platform::AudioStatus copyThrough(platform::AudioObjectID, const platform::AudioTimeStamp*,
                                  const platform::AudioBufferList* input, const platform::AudioTimeStamp*,
                                  platform::AudioBufferList* output, const platform::AudioTimeStamp*, void*) {
    std::memcpy(output->mBuffers[0].mData, input->mBuffers[0].mData,
                std::min(input->mBuffers[0].mDataByteSize, output->mBuffers[0].mDataByteSize));
    return 0;
}

// The tap frame (fractional) whose kBlock frames from it best match the
// device's from `deviceStart`, searched over [low, high]; with the normalised
// peak correlation. Every `stride`th lag and frame only (the noise is low
// passed, so its peak is wider than a few frames).
struct Match {
    double tapFrame = 0.0;
    double strength = 0.0;
};

Match matchOf(const Recording& tap, const Recording& device, long deviceStart, long low, long high, long stride) {
    low = std::max(low, tap.base);
    high = std::min(high, tap.end() - kBlock);
    if (high < low) return {};
    double deviceEnergy = 0.0;
    for (long n = 0; n < kBlock; n += stride) deviceEnergy += std::pow(device.at(deviceStart + n), 2);
    std::vector<double> scores;
    double best = -1e300;
    long bestAt = low;
    for (long at = low; at <= high; at += stride) {
        double sum = 0.0;
        for (long n = 0; n < kBlock; n += stride)
            sum += static_cast<double>(device.at(deviceStart + n)) * static_cast<double>(tap.at(at + n));
        scores.push_back(sum);
        if (sum > best) {
            best = sum;
            bestAt = at;
        }
    }
    double tapEnergy = 0.0;
    for (long n = 0; n < kBlock; n += stride) tapEnergy += std::pow(tap.at(bestAt + n), 2);
    double fraction = 0.0;
    const auto index = static_cast<std::size_t>((bestAt - low) / stride);
    if (stride == 1 && index > 0 && index + 1 < scores.size()) {
        const double a = scores[index - 1], b = scores[index], c = scores[index + 1];
        if (a - 2 * b + c != 0.0) fraction = 0.5 * (a - c) / (a - 2 * b + c);
    }
    const double norm = std::sqrt(deviceEnergy * tapEnergy);
    return {static_cast<double>(bestAt) + fraction, norm > 0.0 ? best / norm : 0.0};
}

struct Options {
    double minutes = 10.0;
    bool deviceFast = false;
    double every = 5.0;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("missing value for " + argument);
            return argv[++i];
        };
        if (argument == "--minutes") {
            options.minutes = std::stod(next());
        } else if (argument == "--device-fast") {
            options.deviceFast = true;
        } else if (argument == "--every") {
            options.every = std::stod(next());
        } else {
            throw std::runtime_error("unknown argument " + argument);
        }
    }
    return options;
}

std::string tapSinkName(const PrivatePulseServer& server) {
    std::istringstream lines(server.pactl({"list", "sinks", "short"}));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string index, name;
        fields >> index >> name;
        if (name.rfind("kelvane_tap_", 0) == 0) return name;
    }
    throw std::runtime_error("no tap sink listed");
}

// What the server says it holds of the bridge's two streams and of the rig's
// two recordings (pactl's "Buffer Latency"), and the device's own latency, in
// microseconds: -1 when not listed. A recording of the rig held up in the
// server would read as delay.
struct ServerHeld {
    double playbackQueue = -1.0, device = -1.0, recordQueue = -1.0, tapRecorder = -1.0, deviceRecorder = -1.0;
};

// For the stream named `name` in `pactl list sink-inputs` or `source-outputs`:
// its buffer latency and its endpoint's.
std::pair<double, double> heldOf(const std::string& listing, const char* endpointLatency, const char* name) {
    std::istringstream lines(listing);
    std::string line;
    double queue = -1.0, endpoint = -1.0;
    const auto value = [&line](const char* key) {
        const auto at = line.find(key);
        return at == std::string::npos ? -2.0 : std::stod(line.substr(at + std::strlen(key)));
    };
    while (std::getline(lines, line)) {
        if (line.rfind("Sink Input #", 0) == 0 || line.rfind("Source Output #", 0) == 0) {
            queue = endpoint = -1.0;
        } else if (const double q = value("Buffer Latency: "); q > -2.0) {
            queue = q;
        } else if (const double e = value(endpointLatency); e > -2.0) {
            endpoint = e;
        } else if (line.find("media.name = \"" + std::string(name) + "\"") != std::string::npos) {
            return {queue, endpoint};
        }
    }
    return {-1.0, -1.0};
}

ServerHeld serverHeld(const PrivatePulseServer& server) {
    ServerHeld held;
    try {
        const std::string inputs = server.pactl({"list", "sink-inputs"});
        const std::string outputs = server.pactl({"list", "source-outputs"});
        std::tie(held.playbackQueue, held.device) = heldOf(inputs, "Sink Latency: ", kBridgeStreams);
        held.recordQueue = heldOf(outputs, "Source Latency: ", kBridgeStreams).first;
        held.tapRecorder = heldOf(outputs, "Source Latency: ", kTapRecorder).first;
        held.deviceRecorder = heldOf(outputs, "Source Latency: ", kDeviceRecorder).first;
    } catch (const std::exception&) {
        // A listing that failed leaves the figures unknown for this line.
    }
    return held;
}

}  // namespace

int main(int argc, char** argv) try {
    const Options options = parse(argc, argv);
    PrivatePulseServer server;
    const std::string device = PrivatePulseServer::kHdmiMonitor;
    platform::PulseAudioHardware hardware(platform::PulseAudioConnection::Timing{}, "");
    Rig rig;
    if (options.deviceFast) rig.playSilenceAt47990(device);

    platform::AudioObjectID tap = 0, aggregate = 0;
    platform::AudioDeviceIOProcID proc = nullptr;
    platform::TapDescription description;
    description.deviceUID = device;
    description.name = "Kelvane Software Volume";
    if (hardware.createProcessTap(description, &tap) != 0) throw std::runtime_error("no tap");
    std::string uid;
    platform::readProperty(hardware, tap, platform::globalAddress(platform::kAudioPropertyTapUID), &uid);
    using platform::DescriptionValue;
    const platform::AggregateDeviceDescription aggregateDescription{
        {"name", "Kelvane Software Volume"},
        {"uid", "app.kelvane.wallclock"},
        {"private", true},
        {"master", device},
        {"subdevices", DescriptionValue::List{DescriptionValue::Map{{"uid", device}}}},
        {"taps", DescriptionValue::List{DescriptionValue::Map{{"uid", uid}, {"drift", true}}}},
    };
    if (hardware.createAggregateDevice(aggregateDescription, &aggregate) != 0 ||
        hardware.createIOProcID(aggregate, &copyThrough, nullptr, &proc) != 0 ||
        hardware.startDevice(aggregate, proc) != 0) {
        throw std::runtime_error("no bridge");
    }
    const std::string tapSink = tapSinkName(server);
    rig.record(rig.tap_, tapSink + ".monitor", kTapRecorder);
    rig.record(rig.device_, std::string(device) + ".monitor", kDeviceRecorder);
    rig.playNoise(tapSink);
    const auto sessionStart = std::chrono::steady_clock::now();

    platform::PulseAudioBridge::Statistics first{};
    if (const auto found = hardware.bridgeStatistics(aggregate)) first = *found;
    std::optional<double> lastDelay, minuteOne;
    double worstFromMinuteOne = 0.0, lowestDelay = 1e9, highestDelay = -1e9;
    unsigned jumps = 0, silent = 0, lost = 0;
    std::uint32_t lowestRate = UINT32_MAX, highestRate = 0;
    double ppm = 0.0;
    std::vector<double> perMinute;
    long nextBlock = -1;  // first device frame of the next block
    double nextPrint = options.every;
    std::printf(
        "   t/s  delay/ms  jumps  silent5ms  lost  rate/Hz  fill/us  strength  device-vs-tap/ppm  underflows  "
        "dropped  record/us  playback/device/us  rig-tap/rig-device/us  tap/bridge/device ppm\n");
    const auto end = sessionStart + std::chrono::duration<double>(options.minutes * 60.0);
    ServerHeld held;
    bool heldFresh = false;
    struct Counted {
        double seconds = 0.0, tap = 0.0, bridge = 0.0, device = 0.0;
    } counted;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(100ms);
        // Asked just before a line is due, outside the recordings' locks, so
        // that their callbacks are not held up.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - sessionStart).count();
        if (!heldFresh && elapsed + 0.3 >= nextPrint) {
            held = serverHeld(server);
            heldFresh = true;
        }
        std::scoped_lock guard(rig.tap_.lock, rig.device_.lock);
        Recording& in = rig.tap_;
        Recording& out = rig.device_;
        if (!in.clock.usable() || !out.clock.usable()) continue;
        // The first second carries the session's start; measured from then on.
        if (nextBlock < 0) nextBlock = out.base + kRate;
        while (nextBlock + kBlock <= out.end()) {
            const long block = nextBlock;
            nextBlock += kBlock;
            const double wall = out.clock.at(static_cast<double>(block));
            Match match;
            if (lastDelay) {
                const auto expected = static_cast<long>(std::lround(in.clock.frameAt(wall - *lastDelay / 1000.0)));
                match = matchOf(in, out, block, expected - 96, expected + 96, 1);
            }
            if (!lastDelay || match.strength < 0.5) {
                // Anywhere from 0 to 400 ms behind.
                const auto latest = static_cast<long>(in.clock.frameAt(wall)) + kRate / 50;
                const Match coarse = matchOf(in, out, block, latest - kRate * 2 / 5, latest, 4);
                if (coarse.strength > 0.3) {
                    const auto around = static_cast<long>(coarse.tapFrame);
                    match = matchOf(in, out, block, around - 8, around + 8, 1);
                }
            }
            // Silent 5 ms blocks where the tap carried sound (at the last delay known).
            const double tapFrameAt = lastDelay ? in.clock.frameAt(wall - *lastDelay / 1000.0) : -1.0;
            for (long piece = 0; lastDelay && piece + kSilentBlock <= kBlock; piece += kSilentBlock) {
                float heard = 0.0f, fed = 0.0f;
                for (long n = piece; n < piece + kSilentBlock; ++n)
                    heard = std::max(heard, std::fabs(out.at(block + n)));
                const auto from = static_cast<long>(tapFrameAt) + piece;
                if (from < in.base || from + kSilentBlock > in.end()) continue;
                for (long n = from; n < from + kSilentBlock; ++n) fed = std::max(fed, std::fabs(in.at(n)));
                if (fed > 0.05f && heard < 1e-3f) ++silent;
            }
            if (match.strength < 0.5) {
                ++lost;
                continue;
            }
            const double delay = (wall - in.clock.at(match.tapFrame)) * 1000.0;
            if (lastDelay && std::fabs(delay - *lastDelay) > kJumpMilliseconds) ++jumps;
            lastDelay = delay;
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - sessionStart).count();
            if (!minuteOne && t >= 60.0) minuteOne = delay;
            if (t >= 60.0 * static_cast<double>(perMinute.size() + 1)) perMinute.push_back(delay);
            if (minuteOne) {
                worstFromMinuteOne = std::max(worstFromMinuteOne, std::fabs(delay - *minuteOne));
                lowestDelay = std::min(lowestDelay, delay);
                highestDelay = std::max(highestDelay, delay);
            }
            ppm = (out.clock.rate() / in.clock.rate() - 1.0) * 1e6;
            platform::PulseAudioBridge::Statistics statistics{};
            if (const auto found = hardware.bridgeStatistics(aggregate)) statistics = *found;
            if (t > 10.0 && statistics.playbackRate != 0) {
                lowestRate = std::min(lowestRate, statistics.playbackRate);
                highestRate = std::max(highestRate, statistics.playbackRate);
            }
            if (t >= nextPrint) {
                nextPrint += options.every;
                // Frames a wall second since minute one, against the nominal
                // rate: the tap's monitor as the rig and as the bridge received
                // it, and the device's monitor. Whole fragments arrive at once,
                // so the figures settle as the span grows.
                const Counted now{t, static_cast<double>(in.received), static_cast<double>(statistics.framesRecorded),
                                  static_cast<double>(out.received)};
                if (counted.seconds == 0.0 && t >= 60.0) counted = now;
                const auto ppmOf = [&](double Counted::*field) {
                    const double span = now.seconds - counted.seconds;
                    return span > 0.0 ? ((now.*field - counted.*field) / span / kRate - 1.0) * 1e6 : 0.0;
                };
                const double tapPpm = ppmOf(&Counted::tap), bridgePpm = ppmOf(&Counted::bridge),
                             devicePpm = ppmOf(&Counted::device);
                std::printf(
                    "%6.1f  %8.2f  %5u  %9u  %4u  %7u  %7u  %8.3f  %17.1f  %10u  %7u  %9.0f  %8.0f/%6.0f  %8.0f/%6.0f  %+6.0f/%+6.0f/%+6.0f\n",
                    t, delay, jumps, silent, lost, statistics.playbackRate, statistics.playbackFillMicroseconds,
                    match.strength, ppm, statistics.underflows - first.underflows,
                    statistics.framesDropped - first.framesDropped, held.recordQueue, held.playbackQueue, held.device,
                    held.tapRecorder, held.deviceRecorder, tapPpm, bridgePpm, devicePpm);
                heldFresh = false;
                std::fflush(stdout);
            }
        }
        // Enough of the tap kept for the widest search, of the device for none.
        in.keepFrom(in.end() - 3 * static_cast<long>(kRate));
        out.keepFrom(std::min(nextBlock, out.end()));
    }
    std::printf(
        "summary: %s device, delay at minute 1 %.2f ms, largest departure after it %.2f ms (%.2f..%.2f ms), "
        "jumps %u, silent 5 ms blocks %u, blocks without a match %u, device against tap %+.1f ppm",
        options.deviceFast ? "fast" : "nominal", minuteOne.value_or(-1.0), worstFromMinuteOne, lowestDelay,
        highestDelay, jumps, silent, lost, ppm);
    if (highestRate != 0) {
        std::printf(", playback rate %u..%u Hz (%+.0f..%+.0f ppm)", lowestRate, highestRate,
                    (lowestRate / 48000.0 - 1.0) * 1e6, (highestRate / 48000.0 - 1.0) * 1e6);
    }
    std::printf("\ndelay by minute (ms):");
    for (const double delay : perMinute) std::printf(" %.2f", delay);
    if (const auto found = hardware.bridgeStatistics(aggregate)) {
        std::printf("\nbridge: %u underflows, %u frames dropped, %u missing", found->underflows - first.underflows,
                    found->framesDropped - first.framesDropped, found->framesMissing - first.framesMissing);
    }
    std::printf("\n");
    hardware.stopDevice(aggregate, proc);
    hardware.destroyIOProcID(aggregate, proc);
    hardware.destroyAggregateDevice(aggregate);
    hardware.destroyProcessTap(tap);
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "kelvane_bridge_wallclock_drift: %s\n", error.what());
    return 1;
}
