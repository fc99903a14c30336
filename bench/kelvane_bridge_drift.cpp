// kelvane_bridge_drift [--minutes N] [--start before|early|late] [--no-session] [--every S]
//                      [--fragment-ms F] [--prebuffer-ms P]
//
// A long run of the software path on a private sound server (not in CI).
// Two streams carry the same noise: one that cannot be moved plays straight
// to the device on the left channel, the other plays on the right channel and
// is taken by the tap. Both are recorded together on the device's monitor, so
// the lag of right behind left is the delay the path adds, as long as the
// device and the tap play their streams at one rate. They need not: each
// sink takes its stream on a timer of its own, and on PulseAudio the device
// takes the direct stream about 100 ppm faster than the tap takes the other
// while they play. The direct copy then runs ahead of the tapped one by the
// time the two players' positions part, whatever the path does, so that is
// taken off: the path's delay is the lag less how far the two players' play
// positions have parted since the first measure. Every few seconds it prints
// both (the lag by cross-correlation), the discontinuities (the lag jumping
// by more than 0.5 ms between 100 ms blocks), the silent 5 ms blocks on the
// processed side, and the bridge's playback rate.
//
// --start: the streams play before the session starts (before), start 0.3 s
// into it (early), or 3 s into it (late).

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/PrivatePulseServer.h"
#include "platform/AudioHardware.h"
#include "platform/linux/PulseAudioHardware.h"

namespace {

using namespace std::chrono_literals;
using kelvane::testing::PrivatePulseServer;
namespace platform = kelvane::platform;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kBlock = kRate / 10;  // frames per delay measure
constexpr std::size_t kSilentBlock = 240;   // 5 ms
constexpr double kJumpMilliseconds = 0.5;

// A stateless hash of the frame number, so two streams at different positions agree on frame n
// without sharing a generator. The top 53 bits fit a double exactly; dividing by 2^53 and
// subtracting 0.5 gives a value from -0.5 to 0.5.
float whiteAt(std::uint64_t frame) {
    std::uint64_t z = frame + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5);
}

// Noise by frame number, the same for every stream that plays frame n. Low
// passed (a 16-frame average), so that a resampled copy still correlates
// with it across a block although its lag creeps within the block.
float noiseAt(std::uint64_t frame) {
    float sum = 0.0f;
    for (std::uint64_t k = 0; k < 16; ++k) sum += whiteAt(frame + k);
    // Sixteen values of at most 0.5 sum to at most 8, so the factor 0.1 bounds the noise at 0.8
    // and it cannot clip.
    return sum * 0.1f;
}

// One client of its own with the two playing streams and the recording.
class Rig {
public:
    explicit Rig(const std::string& device) : device_(device) {
        mainloop_ = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(mainloop_);
        pa_threaded_mainloop_lock(mainloop_);
        // Streams of our own process are never tapped: the rig's streams
        // pass for another process's.
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_PROCESS_ID, std::to_string(getppid()).c_str());
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_), "drift rig", properties);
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
        for (auto* stream : {direct_.stream, tapped_.stream, record_}) {
            if (stream == nullptr) continue;
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_set_underflow_callback(stream, nullptr, nullptr);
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

    void startRecording() {
        pa_threaded_mainloop_lock(mainloop_);
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
        record_ = pa_stream_new(context_, "drift recorder", &spec, nullptr);
        pa_stream_set_read_callback(record_, &Rig::readable, this);
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(10'000, &spec));
        // Not moved: PipeWire takes a recording of the monitor along to the
        // tap's sink when the tap becomes the default.
        pa_stream_connect_record(record_, (device_ + ".monitor").c_str(), &attributes,
                                 static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE));
        pa_threaded_mainloop_unlock(mainloop_);
    }

    void startPlaying() {
        pa_threaded_mainloop_lock(mainloop_);
        // Both players count from frame 0, so equal noise means equal frame numbers. Any offset
        // between the two starts is part of the measured delay, as a constant; jumps and drift are
        // differences and do not contain it.
        connect(direct_, 0, PA_STREAM_DONT_MOVE);
        connect(tapped_, 1, PA_STREAM_NOFLAGS);
        pa_threaded_mainloop_unlock(mainloop_);
    }

    // Underflows of the rig's own players (the direct and the tapped one):
    // a starved rig moves the delay it measures without the bridge's doing.
    unsigned playerUnderflows() const { return direct_.underflows.load() + tapped_.underflows.load(); }

    // How far the direct player's play position is ahead of the tapped
    // one's, in milliseconds; empty until both have timing.
    std::optional<double> playersApart() {
        pa_threaded_mainloop_lock(mainloop_);
        pa_usec_t direct = 0, tapped = 0;
        const bool known = direct_.stream != nullptr && tapped_.stream != nullptr &&
                           pa_stream_get_time(direct_.stream, &direct) == 0 &&
                           pa_stream_get_time(tapped_.stream, &tapped) == 0;
        pa_threaded_mainloop_unlock(mainloop_);
        if (!known) return std::nullopt;
        return (static_cast<double>(direct) - static_cast<double>(tapped)) / 1000.0;
    }

    // Frames recorded since the last call.
    std::vector<float> take() {
        std::lock_guard lock(recordedLock_);
        // The queue holds single samples, left then right, so the result has two floats a frame.
        // PulseAudio delivers whole frames, which keeps left at the even indexes.
        std::vector<float> out(recorded_.begin(), recorded_.end());
        recorded_.clear();
        return out;
    }

private:
    struct Player {
        pa_stream* stream = nullptr;
        unsigned channel = 0;
        std::uint64_t frame = 0;
        std::atomic<unsigned> underflows{0};
    };

    void connect(Player& player, unsigned channel, pa_stream_flags_t extra) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
        player.channel = channel;
        player.stream = pa_stream_new(context_, channel == 0 ? "drift direct" : "drift tapped", &spec, nullptr);
        pa_stream_set_write_callback(player.stream, &Rig::writable, &player);
        pa_stream_set_underflow_callback(player.stream, &Rig::underflow, &player);
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(40'000, &spec));
        // Never waiting for a prebuffer again: after an underflow the player
        // plays on and what it writes late is skipped, so frame n keeps its
        // place on its sink's clock. A player that resumed where it stopped
        // would shift its own copy, and the lag measured with it, for good.
        attributes.prebuf = 0;
        attributes.minreq = static_cast<std::uint32_t>(-1);
        // Timing kept fresh and interpolated: the two play positions are compared.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE | extra);
        // The tapped stream plays to the default output, as most programs do.
        pa_stream_connect_playback(player.stream, channel == 0 ? device_.c_str() : nullptr, &attributes, flags,
                                   nullptr, nullptr);
    }

    static void writable(pa_stream* stream, std::size_t bytes, void* userdata) {
        auto* player = static_cast<Player*>(userdata);
        void* data = nullptr;
        // begin_write may lower `bytes` to what its buffer holds, so the frame count is computed
        // after it. An early return uses up no noise frames.
        if (pa_stream_begin_write(stream, &data, &bytes) < 0 || data == nullptr) return;
        auto* out = static_cast<float*>(data);
        const std::size_t frames = bytes / (2 * sizeof(float));
        for (std::size_t i = 0; i < frames; ++i) {
            const float value = noiseAt(player->frame++);
            // Each stream is silent on the other's channel. The server's mix of the two therefore
            // keeps them apart, and the recording shows one on each side.
            out[2 * i] = player->channel == 0 ? value : 0.0f;
            out[2 * i + 1] = player->channel == 1 ? value : 0.0f;
        }
        pa_stream_write(stream, data, frames * 2 * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    }

    static void underflow(pa_stream*, void* userdata) { static_cast<Player*>(userdata)->underflows.fetch_add(1); }

    static void readable(pa_stream* stream, std::size_t, void* userdata) {
        auto* rig = static_cast<Rig*>(userdata);
        // One callback may stand for several fragments, so it reads until nothing is left.
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
            std::lock_guard lock(rig->recordedLock_);
            // Null data with a nonzero size is a hole in the recording. It becomes zeros of the
            // same length, because skipping it would shift later samples in time: 3840 bytes
            // become 960 zeros, or 10 ms of stereo.
            if (data != nullptr) {
                const auto* samples = static_cast<const float*>(data);
                rig->recorded_.insert(rig->recorded_.end(), samples, samples + bytes / sizeof(float));
            } else {
                rig->recorded_.insert(rig->recorded_.end(), bytes / sizeof(float), 0.0f);
            }
            // A hole has to be dropped like a fragment with data, or the next peek would return it
            // again.
            pa_stream_drop(stream);
        }
    }

    static void signal(pa_context*, void* userdata) {
        pa_threaded_mainloop_signal(static_cast<Rig*>(userdata)->mainloop_, 0);
    }

    std::string device_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    Player direct_;
    Player tapped_;
    pa_stream* record_ = nullptr;
    // Guards recorded_ between the mainloop thread and take(). It is separate from the mainloop
    // lock, so copying the queue out does not hold up playback requests unless a fragment arrives
    // meanwhile.
    std::mutex recordedLock_;
    std::deque<float> recorded_;
};

// The session's IO callback passes the samples on unchanged, so what the right channel shows is
// the path and no processing. The smaller of the two sizes bounds the copy.
platform::AudioStatus copyThrough(platform::AudioObjectID, const platform::AudioTimeStamp*,
                                  const platform::AudioBufferList* input, const platform::AudioTimeStamp*,
                                  platform::AudioBufferList* output, const platform::AudioTimeStamp*, void*) {
    std::memcpy(output->mBuffers[0].mData, input->mBuffers[0].mData,
                std::min(input->mBuffers[0].mDataByteSize, output->mBuffers[0].mDataByteSize));
    return 0;
}

// The lag (frames, fractional) of right behind left in `history` (interleaved
// stereo) over the kBlock frames from `begin`, within [low, high] (negative:
// right ahead); with the normalised peak correlation.
struct Lag {
    double frames = 0.0;
    // Near 1 for a clean copy, near 0 for unrelated signals, and exactly 0 when either channel is
    // silent over the block.
    double strength = 0.0;
};

// Tries every whole lag in the range, then refines the best one between frames. The cost is the
// number of lags times 4800, so callers narrow the range when they can.
Lag lagOf(const std::vector<float>& history, long begin, long low, long high) {
    const long frames = begin + static_cast<long>(kBlock);
    // Keeps n - lag inside the history for every n of the block. With 28800 frames and begin at
    // 19200 the block ends at 24000, so lag may go down to -4800 and up to 19200.
    low = std::max(frames - static_cast<long>(history.size() / 2), low);
    high = std::min(high, begin);
    const float* samples = history.data();
    const auto left = [samples](long n) { return static_cast<double>(samples[2 * n]); };
    const auto right = [samples](long n) { return static_cast<double>(samples[2 * n + 1]); };
    double rightEnergy = 0.0, leftEnergy = 0.0;
    for (long n = begin; n < frames; ++n) {
        rightEnergy += right(n) * right(n);
        leftEnergy += left(n) * left(n);
    }
    std::vector<double> scores;
    double best = -1e300;
    long bestLag = low;
    for (long lag = low; lag <= high; ++lag) {
        double sum = 0.0;
        for (long n = begin; n < frames; ++n) sum += right(n) * left(n - lag);
        scores.push_back(sum);
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    double fraction = 0.0;
    const auto at = static_cast<std::size_t>(bestLag - low);
    // Fits a parabola through the best score and its neighbours and takes its top. Scores 8, 10, 9
    // give 0.5 * (8 - 9) / (8 - 20 + 9) = 0.17 frames towards the higher neighbour. A best lag at
    // either end of the range has no second neighbour and stays whole.
    if (at > 0 && at + 1 < scores.size()) {
        const double a = scores[at - 1], b = scores[at], c = scores[at + 1];
        const double denominator = a - 2 * b + c;
        if (denominator != 0.0) fraction = 0.5 * (a - c) / denominator;
    }
    // The left energy is that of the unshifted block. The noise is steady, so it stands in for the
    // shifted one and need not be summed again for each lag.
    const double norm = std::sqrt(rightEnergy * leftEnergy);
    return {static_cast<double>(bestLag) + fraction, norm > 0.0 ? best / norm : 0.0};
}

// lagOf over a wide range at a sixteenth of its cost: a coarse pass over
// every 4th lag and every 4th frame (the noise is low passed, so its peak is
// wider than that), then the full measure around the best. A lost match must
// not cost the bridge under test its cores.
Lag wideLagOf(const std::vector<float>& history, long begin, long low, long high) {
    const long frames = begin + static_cast<long>(kBlock);
    low = std::max(frames - static_cast<long>(history.size() / 2), low);
    high = std::min(high, begin);
    const float* samples = history.data();
    double best = -1e300;
    long bestLag = low;
    for (long lag = low; lag <= high; lag += 4) {
        double sum = 0.0;
        for (long n = begin; n < frames; n += 4) {
            sum += static_cast<double>(samples[2 * n + 1]) * static_cast<double>(samples[2 * (n - lag)]);
        }
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return lagOf(history, begin, bestLag - 8, bestLag + 8);
}

// How far the players have parted since the first measure: their play
// positions are interpolated between the server's reports, and scatter by
// a few milliseconds on PipeWire, so each measure is read off a straight
// line fitted to the last 20 s of them.
class Parting {
public:
    double add(double t, double apart) {
        if (!first_) first_ = apart;
        points_.push_back({t, apart - *first_});
        while (points_.size() > 2 && points_.front().first < t - 20.0) points_.pop_front();
        double st = 0, sa = 0, stt = 0, sta = 0;
        const auto n = static_cast<double>(points_.size());
        for (const auto& [time, value] : points_) {
            st += time;
            sa += value;
            stt += time * time;
            sta += time * value;
        }
        const double spread = stt - st * st / n;
        if (points_.size() < 10 || spread <= 0.0) return sa / n;
        const double slope = (sta - st * sa / n) / spread;
        return sa / n + slope * (t - st / n);
    }

private:
    std::optional<double> first_;
    std::deque<std::pair<double, double>> points_;
};

// User plus system time of all threads in the process, so a difference over a period may exceed
// the wall time.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of our threads named `name` (the bridge runs on the audio
// connection's mainloop thread).
double threadCpuSeconds(const std::string& name) {
    double total = 0.0;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name) continue;
        std::ifstream stat(task.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The thread name stands in parentheses and may itself contain spaces or parentheses.
        // Splitting after the last one makes the first word read field 3 of the line.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double user = 0.0, system = 0.0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            // Fields 14 and 15 are user and system time in clock ticks. At 100 ticks a second, 250
            // and 50 make 3 seconds.
            if (i == 14) user = std::stod(field);
            if (i == 15) system = std::stod(field);
        }
        total += (user + system) / tick;
    }
    return total;
}

struct Options {
    double minutes = 10.0;
    std::string start = "before";
    bool session = true;
    double every = 5.0;
    double fragmentMilliseconds = 0.0;   // 0: the bridge's own
    double prebufferMilliseconds = 0.0;  // 0: the bridge's own
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Takes the following argument and moves `i` past it, so the loop does not read the value
        // as an option.
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("missing value for " + argument);
            return argv[++i];
        };
        if (argument == "--minutes") {
            options.minutes = std::stod(next());
        } else if (argument == "--start") {
            options.start = next();
        } else if (argument == "--no-session") {
            options.session = false;
        } else if (argument == "--fragment-ms") {
            options.fragmentMilliseconds = std::stod(next());
        } else if (argument == "--prebuffer-ms") {
            options.prebufferMilliseconds = std::stod(next());
        } else if (argument == "--every") {
            options.every = std::stod(next());
        } else {
            throw std::runtime_error("unknown argument " + argument);
        }
    }
    // Checked after the loop, so if --start is repeated only the last value counts.
    if (options.start != "before" && options.start != "early" && options.start != "late") {
        throw std::runtime_error("--start takes before, early or late");
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) try {
    const Options options = parse(argc, argv);
    PrivatePulseServer server;
    const std::string device = PrivatePulseServer::kHdmiMonitor;
    platform::PulseAudioHardware hardware(platform::PulseAudioConnection::Timing{}, "");
    platform::PulseBridgeTuning tuning;
    const auto microseconds = [](double milliseconds) {
        return std::chrono::microseconds(static_cast<long>(milliseconds * 1000.0));
    };
    if (options.fragmentMilliseconds > 0.0) tuning.fragment = microseconds(options.fragmentMilliseconds);
    if (options.prebufferMilliseconds > 0.0) tuning.prebuffer = microseconds(options.prebufferMilliseconds);
    hardware.setBridgeTuning(tuning);
    Rig rig(device);
    rig.startRecording();
    if (options.start == "before") rig.startPlaying();
    std::this_thread::sleep_for(1s);

    platform::AudioObjectID tap = 0, aggregate = 0;
    platform::AudioDeviceIOProcID proc = nullptr;
    if (options.session) {
        platform::TapDescription description;
        description.deviceUID = device;
        description.name = "Kelvane Software Volume";
        if (hardware.createProcessTap(description, &tap) != 0) throw std::runtime_error("no tap");
        std::string uid;
        platform::readProperty(hardware, tap, platform::globalAddress(platform::kAudioPropertyTapUID), &uid);
        using platform::DescriptionValue;
        const platform::AggregateDeviceDescription aggregateDescription{
            {"name", "Kelvane Software Volume"},
            {"uid", "app.kelvane.drift"},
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
    }
    const auto sessionStart = std::chrono::steady_clock::now();
    const double cpuAtStart = cpuSeconds();
    const double bridgeCpuAtStart = threadCpuSeconds("kelvane-audio");
    if (options.start != "before") {
        std::this_thread::sleep_for(options.start == "early" ? 300ms : 3s);
        rig.startPlaying();
    }
    rig.take();

    std::vector<float> history;  // interleaved, the last two blocks at most
    std::optional<double> lastLag, minuteOne;
    Parting parting;
    double apart = 0.0;  // how far the players parted since the first measure, ms
    double worstFromMinuteOne = 0.0;
    unsigned jumps = 0, silent = 0, lost = 0;
    std::uint32_t lowestRate = UINT32_MAX, highestRate = 0;
    double nextPrint = options.every;
    const long maxLag = static_cast<long>(kRate) * 400 / 1000;
    // A stream moved off a sink skips what that sink had rendered ahead, so
    // the tapped copy may run ahead of the direct one.
    const long maxLead = static_cast<long>(kRate) * 100 / 1000;
    std::vector<double> perMinute;  // the delay at minutes 1, 2, ...
    platform::PulseAudioBridge::Statistics first{};
    if (options.session) {
        if (const auto found = hardware.bridgeStatistics(aggregate)) first = *found;
    }
    std::printf(
        "   t/s  delay/ms  lag/ms  apart/ms  jumps  silent5ms  rate/Hz  fill/us  strength  underflows  dropped  "
        "rig-underflows\n");
    const auto end = sessionStart + std::chrono::duration<double>(options.minutes * 60.0);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(100ms);
        const auto fresh = rig.take();
        history.insert(history.end(), fresh.begin(), fresh.end());
        const auto windowFrames = static_cast<std::size_t>(maxLag) + kBlock + static_cast<std::size_t>(maxLead);
        while (history.size() / 2 >= windowFrames) {
            // The block after the longest lag, with the longest lead after it.
            std::vector<float> window(history.begin(),
                                      history.begin() + static_cast<std::ptrdiff_t>(2 * windowFrames));
            history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(2 * kBlock));

            const std::size_t from = 2 * static_cast<std::size_t>(maxLag);
            for (std::size_t b = from; b + 2 * kSilentBlock <= from + 2 * kBlock; b += 2 * kSilentBlock) {
                float left = 0.0f, right = 0.0f;
                for (std::size_t i = b; i < b + 2 * kSilentBlock; i += 2) {
                    left = std::max(left, std::fabs(window[i]));
                    right = std::max(right, std::fabs(window[i + 1]));
                }
                if (left > 0.05f && right < 1e-3f) ++silent;
            }
            Lag lag;
            if (lastLag) {
                const long around = static_cast<long>(*lastLag * kRate / 1000.0);
                lag = lagOf(window, maxLag, around - 96, around + 96);
            }
            if (!lastLag || lag.strength < 0.5) lag = wideLagOf(window, maxLag, -maxLead, maxLag);
            if (lag.strength < 0.5) {
                if (getenv("DRIFT_DEBUG") != nullptr) {
                    double l = 0, r = 0;
                    for (std::size_t i = from; i < from + 2 * kBlock; i += 2) {
                        l += static_cast<double>(window[i]) * static_cast<double>(window[i]);
                        r += static_cast<double>(window[i + 1]) * static_cast<double>(window[i + 1]);
                    }
                    std::printf("no match: strength %.3f at %.2f ms, left rms %.4f right rms %.4f\n", lag.strength,
                                lag.frames * 1000.0 / kRate, std::sqrt(l / kBlock), std::sqrt(r / kBlock));
                }
                ++lost;
                continue;
            }
            const double lagMilliseconds = lag.frames * 1000.0 / kRate;
            if (lastLag && std::fabs(lagMilliseconds - *lastLag) > kJumpMilliseconds) ++jumps;
            lastLag = lagMilliseconds;
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - sessionStart).count();
            if (const auto players = rig.playersApart()) apart = parting.add(t, *players);
            const double delay = lagMilliseconds - apart;
            if (!minuteOne && t >= 60.0) minuteOne = delay;
            if (t >= 60.0 * static_cast<double>(perMinute.size() + 1)) perMinute.push_back(delay);
            if (minuteOne) worstFromMinuteOne = std::max(worstFromMinuteOne, std::fabs(delay - *minuteOne));
            platform::PulseAudioBridge::Statistics statistics{};
            if (options.session) {
                if (const auto found = hardware.bridgeStatistics(aggregate)) statistics = *found;
                if (t > 10.0 && statistics.playbackRate != 0) {
                    lowestRate = std::min(lowestRate, statistics.playbackRate);
                    highestRate = std::max(highestRate, statistics.playbackRate);
                }
            }
            if (t >= nextPrint) {
                nextPrint += options.every;
                std::printf("%6.1f  %8.2f  %6.2f  %8.2f  %5u  %9u  %7u  %7u  %8.3f  %10u  %7u  %14u\n", t, delay,
                            lagMilliseconds, apart, jumps, silent, statistics.playbackRate,
                            statistics.playbackFillMicroseconds, lag.strength,
                            statistics.underflows - first.underflows, statistics.framesDropped - first.framesDropped,
                            rig.playerUnderflows());
                std::fflush(stdout);
            }
        }
    }
    std::printf(
        "summary: delay at minute 1 %.2f ms, largest departure after it %.2f ms, jumps %u, silent 5 ms "
        "blocks %u, blocks without a match %u, players parted %.2f ms",
        minuteOne.value_or(lastLag.value_or(-1.0)), worstFromMinuteOne, jumps, silent, lost, apart);
    if (highestRate != 0) {
        std::printf(", playback rate %u..%u Hz (%+.0f..%+.0f ppm)", lowestRate, highestRate,
                    (lowestRate / 48000.0 - 1.0) * 1e6, (highestRate / 48000.0 - 1.0) * 1e6);
    }
    std::printf("\ndelay by minute (ms):");
    for (const double delay : perMinute) std::printf(" %.2f", delay);
    if (options.session) {
        if (const auto found = hardware.bridgeStatistics(aggregate)) {
            std::printf("\nbridge: %u underflows, %u frames dropped, %u missing; rig's players: %u underflows",
                        found->underflows - first.underflows, found->framesDropped - first.framesDropped,
                        found->framesMissing - first.framesMissing, rig.playerUnderflows());
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - sessionStart).count();
    std::printf("\nprocess CPU (bridge, recorder and this analysis): %.2f %% of one core\n",
                100.0 * (cpuSeconds() - cpuAtStart) / wall);
    std::printf("bridge thread CPU: %.2f %% of one core\n",
                100.0 * (threadCpuSeconds("kelvane-audio") - bridgeCpuAtStart) / wall);
    if (options.session) {
        hardware.stopDevice(aggregate, proc);
        hardware.destroyIOProcID(aggregate, proc);
        hardware.destroyAggregateDevice(aggregate);
        hardware.destroyProcessTap(tap);
    }
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "kelvane_bridge_drift: %s\n", error.what());
    return 1;
}
