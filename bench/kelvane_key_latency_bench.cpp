// Key press to the output's new volume, through the whole program: an XTEST
// key press on a private X server reaches kelvane's grab, the control thread
// applies the step, and the sound server reports the sink's new volume
// (system volume) or the sink's monitor carries the new level (software
// volume, a tone playing through the tap). Each repetition is one press;
// the aggregates give the median and the 99th percentile.
#include "fixtures/KelvaneUnderTest.h"
#include "fixtures/OtherX11Program.h"
#include "fixtures/Tone.h"

#include <benchmark/benchmark.h>
#include <pulse/pulseaudio.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kelvane::testing::KelvaneUnderTest;
using kelvane::testing::PrivatePulseServer;

// Presses keys through XTEST, as a keyboard would.
class KeyPresser {
public:
    // A null display name makes xcb use DISPLAY, so the variable must already name the intended X
    // server when this is constructed.
    KeyPresser() : connection(xcb_connect(nullptr, nullptr)) {
        auto* symbols = xcb_key_symbols_alloc(connection);
        // XTEST sends keycodes, which depend on the server's keyboard map, so each keysym is
        // looked up first. The first matching code is used, and 0 stands for a keysym without one.
        for (const auto& [keysym, slot] : {std::pair{0x1008FF13u, &raise}, std::pair{0x1008FF11u, &lower}}) {
            xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
            *slot = codes != nullptr ? codes[0] : 0;
            // The library allocates the code list with malloc and leaves it to the caller; free
            // also accepts the null of a failed lookup.
            std::free(codes);
        }
        xcb_key_symbols_free(symbols);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~KeyPresser() { xcb_disconnect(connection); }
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;

    // The release follows the press at once, so the key is not held long enough to repeat. The
    // flush pushes both requests out of xcb's buffer; without it they could wait there and the
    // delay would count as latency.
    void press(bool up) {
        const xcb_keycode_t code = up ? raise : lower;
        xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(connection);
    }

private:
    xcb_connection_t* connection;
    xcb_window_t root = 0;
    xcb_keycode_t raise = 0;
    xcb_keycode_t lower = 0;
};

// Watches one sink on its own connection: the time its volume last changed,
// and (with a monitor stream) the time its monitor's level last moved.
class SinkWatcher {
public:
    // Callbacks run on the mainloop's thread, so once that thread is started the constructor
    // touches the context and stream only under the mainloop lock.
    SinkWatcher(const std::string& sinkName, bool watchMonitor) : sink(sinkName) {
        mainloop = pa_threaded_mainloop_new();
        context = pa_context_new(pa_threaded_mainloop_get_api(mainloop), "kelvane-key-latency");
        pa_context_set_state_callback(context, &SinkWatcher::onContextState, this);
        pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_start(mainloop);
        pa_threaded_mainloop_lock(mainloop);
        // The wait gives up the lock until onContextState signals, then the state is tested again.
        // The loop also ends when the connection fails, so it does not hang without a server.
        while (pa_context_get_state(context) != PA_CONTEXT_READY &&
               PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            pa_threaded_mainloop_wait(mainloop);
        }
        pa_context_set_subscribe_callback(context, &SinkWatcher::onEvent, this);
        pa_operation_unref(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr));
        // Fetches the volume as it is now. lastVolume starts at 0, so a nonzero reply counts as a
        // change; Rig's settling pause gives it time to arrive before the first press.
        pa_operation_unref(pa_context_get_sink_info_by_name(context, sink.c_str(), &SinkWatcher::onSinkInfo, this));
        if (watchMonitor) {
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 2};
            stream = pa_stream_new(context, "level", &spec, nullptr);
            pa_stream_set_read_callback(stream, &SinkWatcher::onRead, this);
            pa_buffer_attr attributes{};
            attributes.maxlength = static_cast<std::uint32_t>(-1);
            // 48 frames per ms * 2 channels * 4 bytes * 2 ms = 768 bytes. Larger fragments would
            // deliver the level later and coarser, and that would show up in the measured latency.
            attributes.fragsize = 48 * 2 * 4 * 2;  // 2 ms
            const std::string monitor = sink + ".monitor";
            pa_stream_connect_record(stream, monitor.c_str(), &attributes, PA_STREAM_ADJUST_LATENCY);
        }
        pa_threaded_mainloop_unlock(mainloop);
    }
    ~SinkWatcher() {
        // Stopping joins the mainloop thread, so no callback can use this object during the
        // teardown below. It must be called without the mainloop lock held.
        pa_threaded_mainloop_stop(mainloop);
        if (stream != nullptr) {
            pa_stream_unref(stream);
        }
        pa_context_disconnect(context);
        pa_context_unref(context);
        pa_threaded_mainloop_free(mainloop);
    }
    SinkWatcher(const SinkWatcher&) = delete;
    SinkWatcher& operator=(const SinkWatcher&) = delete;

    std::atomic<std::uint64_t> volumeChanges{0};
    std::atomic<Clock::rep> volumeChangedAt{0};
    // The monitor's level: the peak of the latest fragment and when it arrived.
    struct Level {
        double peak = 0;
        Clock::time_point at{};
    };
    // Returns a copy taken under the mutex, so the peak and the time belong to the same fragment.
    Level level() {
        std::lock_guard lock(levelMutex);
        return latest;
    }

private:
    std::string sink;
    pa_threaded_mainloop* mainloop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::uint32_t lastVolume = 0;
    std::mutex levelMutex;
    Level latest;

    static void onContextState(pa_context*, void* self) {
        pa_threaded_mainloop_signal(static_cast<SinkWatcher*>(self)->mainloop, 0);
    }
    // An event carries only the sink's index, so the details are queried. Events come for other
    // sinks too; onSinkInfo filters them by name.
    static void onEvent(pa_context* c, pa_subscription_event_type_t, std::uint32_t index, void* self) {
        pa_operation_unref(pa_context_get_sink_info_by_index(c, index, &SinkWatcher::onSinkInfo, self));
    }
    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
        auto* self = static_cast<SinkWatcher*>(userdata);
        if (eol != 0 || info == nullptr || self->sink != info->name) {
            return;
        }
        // The loudest channel's volume with the mute state in the top bit, which valid volumes
        // leave free. Muting at 0x8000 gives 0x80008000, so a mute change counts as a volume
        // change.
        const std::uint32_t volume = pa_cvolume_max(&info->volume) | (info->mute != 0 ? 0x80000000u : 0);
        if (volume != self->lastVolume) {
            self->lastVolume = volume;
            // The time is stored before the counter goes up, so a reader that sees the new count
            // also finds the time that belongs to it.
            self->volumeChangedAt = Clock::now().time_since_epoch().count();
            ++self->volumeChanges;
        }
    }
    // On the mainloop thread: each fragment's peak.
    static void onRead(pa_stream* s, std::size_t, void* userdata) {
        auto* self = static_cast<SinkWatcher*>(userdata);
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Reads until the stream is empty, which peek reports as zero bytes. Null data with a
        // nonzero size is a hole in the recording: it has no peak but must still be dropped to get
        // past it.
        while (pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
            if (data != nullptr) {
                const auto* samples = static_cast<const float*>(data);
                double peak = 0;
                for (std::size_t i = 0; i < bytes / sizeof(float); ++i) {
                    peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
                }
                std::lock_guard lock(self->levelMutex);
                self->latest = Level{peak, Clock::now()};
            }
            pa_stream_drop(s);
        }
    }
};

// Members are destroyed in reverse order: the tone, the watcher and the key connection go before
// the program under test and its sound server.
struct Rig {
    std::unique_ptr<KelvaneUnderTest> kelvane;
    std::unique_ptr<KeyPresser> keys;
    std::unique_ptr<SinkWatcher> watcher;
    std::unique_ptr<kelvane::testing::BackgroundProcess> tone;
    bool ready = false;

    Rig(const char* sink, bool software) {
        kelvane = std::make_unique<KelvaneUnderTest>(KELVANE_PROGRAM, sink);
        kelvane->pulse().setSinkVolume(sink, "50%");
        std::filesystem::create_directories(kelvane->settingsFile().parent_path());
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before the launch reads them.
        std::ofstream(kelvane->settingsFile()) << "[General]\nKelvane.SetupGuideCompleted=true\n";
        if (software) {
            tone = kelvane->pulse().startTone(sink, kelvane::testing::Tone{1000.0, 600.0, 0.5});
        }
        // Returning here leaves keys and watcher null, so ready has to be checked before they are
        // used.
        if (!kelvane->launch()) {
            return;
        }
        kelvane::testing::OtherX11Program probe;
        // A grab that succeeds shows the key is still free; it is released at once so that the
        // program can take it. Only a refused grab ends the wait as ready.
        ready = KelvaneUnderTest::waitUntil([&] {
            const bool free = probe.grab(0x1008FF13, 0);
            probe.releaseAll();
            return !free;
        });
        keys = std::make_unique<KeyPresser>();
        watcher = std::make_unique<SinkWatcher>(sink, software);
        std::this_thread::sleep_for(software ? 1500ms : 200ms);  // the pipeline settles
    }
};

void measure(benchmark::State& state, Rig& rig, bool software) {
    if (!rig.ready) {
        state.SkipWithError("kelvane did not start or take the keys");
        return;
    }
    // Down first: software volume starts at full scale, where a step up changes nothing.
    static bool up = false;
    for (auto _ : state) {
        // Both baselines are read before the press. Read afterwards, they could already include a
        // quick reaction, and the wait would then run to its deadline.
        const auto volumesBefore = rig.watcher->volumeChanges.load();
        const double levelBefore = rig.watcher->level().peak;
        const auto sent = Clock::now();
        rig.keys->press(up);
        // A step of 0.0625 from about 0.5 moves the level by about 12 %; half of that counts.
        const auto arrived = [&]() -> std::optional<Clock::time_point> {
            if (!software) {
                if (rig.watcher->volumeChanges.load() == volumesBefore) return std::nullopt;
                // Uses the time noted in the callback, not the time of this poll, so the polling
                // interval does not add to the result.
                return Clock::time_point(Clock::duration(rig.watcher->volumeChangedAt.load()));
            }
            const auto now = rig.watcher->level();
            const double ratio = levelBefore > 0 ? now.peak / levelBefore : 1.0;
            // With a peak of 0.50 before the press, a step up needs more than 0.53 and a step down
            // less than 0.47. A silent baseline gives a ratio of 1, which meets neither.
            if (up ? ratio > 1.06 : ratio < 0.94) return now.at;
            return std::nullopt;
        };
        const auto deadline = sent + 2s;
        std::optional<Clock::time_point> at;
        while (!(at = arrived()) && Clock::now() < deadline) {
            std::this_thread::sleep_for(50us);
        }
        if (!at) {
            state.SkipWithError("no change seen within 2 s");
            up = !up;
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*at - sent).count());
        // Alternating the direction keeps the volume near its starting point instead of walking it
        // to a limit, where presses would change nothing.
        up = !up;
        std::this_thread::sleep_for(software ? 150ms : 30ms);  // settled before the next press
    }
}

// With 200 values the index is 0.99 * 200 = 198, the second largest. The min keeps the index
// inside the list, and an empty list gives 0.
double percentile99(const std::vector<double>& values) {
    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0
                          : sorted[std::min(sorted.size() - 1,
                                            static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size())))];
}

void BM_KeyToNewVolume_SystemVolume(benchmark::State& state) {
    // Static because each repetition calls this function anew: all of them share one running
    // program, and its start-up is paid once, outside the timed part.
    static Rig rig(PrivatePulseServer::kBuiltInSpeakers, false);
    measure(state, rig, false);
}

void BM_KeyToNewVolume_SoftwareVolume(benchmark::State& state) {
    static Rig rig(PrivatePulseServer::kHdmiMonitor, true);
    measure(state, rig, true);
}

// 200 presses, each timed by hand; the median and the 99th percentile reported.
void twoHundredPresses(benchmark::internal::Benchmark* bench) {
    // One iteration per repetition makes each press a sample of its own, so the median and p99
    // describe single presses and not averages. Manual time takes the value measure passes to
    // SetIterationTime, leaving out the settling sleeps.
    bench->UseManualTime()
        ->Iterations(1)
        ->Repetitions(200)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p99", percentile99)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_KeyToNewVolume_SystemVolume)->Apply(twoHundredPresses);
BENCHMARK(BM_KeyToNewVolume_SoftwareVolume)->Apply(twoHundredPresses);

}  // namespace
