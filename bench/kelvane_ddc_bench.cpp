// Monitor hardware volume in real time, against an emulated monitor that
// needs 40 ms for a reply and refuses a message sooner than 50 ms after the
// last, on a paced bus layer. Figures are medians in milliseconds.

#include "adapters/ConnectedDisplayProvider.h"
#include "adapters/DDCProbeCache.h"
#include "adapters/NativeDDCVolumeController.h"
#include "fixtures/RealisticMonitor.h"
#include "native/KVI2CBusLayer.h"
#include "platform/MonotonicClock.h"
#include "platform/PacedI2CBusLayer.h"
#include "platform/fake/FakeDisplayList.h"
#include "platform/fake/FakeI2CBusLayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kelvane::platform::MonotonicClock;

struct Rig {
    kelvane::platform::FakeI2CBusLayer layer;
    kelvane::platform::PacedI2CBusLayer paced{layer};
    std::shared_ptr<kelvane::platform::EmulatedMonitor> monitor =
        kelvane::testing::realisticMonitor(MonotonicClock::system());
    std::shared_ptr<kelvane::platform::FakeDisplayList> displays =
        std::make_shared<kelvane::platform::FakeDisplayList>();
    kelvane::AudioOutputDevice hdmi{"42", "HDMI monitor", kelvane::AudioTransport::hdmi, false, "uid-42"};
    kelvane::DisplayControlTarget target{"5", "External Display", true, true};

    Rig() {
        layer.addBus("i2c-4");
        layer.addBus("i2c-5", monitor);
        displays->displays = {{1, "card0-eDP-1", true, "i2c-4", ""}, {5, "card0-HDMI-A-1", false, "i2c-5", ""}};
        KVInstallI2CBusLayer(&paced);
    }
    ~Rig() { KVInstallI2CBusLayer(nullptr); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
};

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A key press as the controller makes it: read, then set the next level.
void press(kelvane::NativeDDCVolumeController& controller, const kelvane::DisplayControlTarget& target,
           double level) {
    (void)controller.readVolume(target);
    controller.setVolume(kelvane::VolumeSnapshot(level, false), target);
}

// One press 200 ms after the last one (so within the second a value is
// trusted), or 1.2 s after it (so the press reads first).
void onePressToTheWire(benchmark::State& state) {
    const auto pause = std::chrono::milliseconds(state.range(0));
    Rig rig;
    auto cache = std::make_shared<kelvane::DDCProbeCache>();
    kelvane::NativeDDCVolumeController controller(cache);
    press(controller, rig.target, 0.5);
    std::vector<double> latencies;
    double level = 0.5;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(pause);
        level = level > 0.9 ? 0.1 : level + 0.0625;
        state.ResumeTiming();
        const auto key = Clock::now();
        press(controller, rig.target, level);
        latencies.push_back(milliseconds(Clock::now() - key));
    }
    state.counters["median_ms"] = median(latencies);
}
BENCHMARK(onePressToTheWire)->Arg(200)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(9);

// A held key: auto-repeat every 33 ms for 2 s. The control side takes the
// latest target each time it is free (as the control thread coalesces), so
// every key event reaches the wire with its own target or a later one. With
// argument 1 it takes the target only once the bus's pacing slot has opened,
// so the target is as fresh as it can be when the write goes out.
void heldKeyToTheWire(benchmark::State& state) {
    const bool takeWhenSlotOpens = state.range(0) == 1;
    Rig rig;
    auto cache = std::make_shared<kelvane::DDCProbeCache>();
    kelvane::NativeDDCVolumeController controller(cache);
    press(controller, rig.target, 0.1);
    std::vector<double> latencies;
    double writesPerSecond = 0;
    for (auto _ : state) {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<Clock::time_point> pending;  // key times not yet on the wire
        double latest = 0.1;
        bool done = false;
        const auto start = Clock::now();
        const std::size_t writesBefore = rig.monitor->writtenValues.size();

        std::thread keys([&] {
            for (int repeat = 1; repeat <= 60; ++repeat) {
                std::this_thread::sleep_until(start + repeat * 33ms);
                std::lock_guard guard(lock);
                pending.push_back(Clock::now());
                latest = 0.1 + 0.0125 * repeat;
                changed.notify_one();
            }
            std::lock_guard guard(lock);
            done = true;
            changed.notify_one();
        });
        auto lastWrite = Clock::now();
        while (true) {
            if (takeWhenSlotOpens) {
                std::this_thread::sleep_until(lastWrite + kelvane::platform::I2CPacer::defaultGap);
            }
            std::vector<Clock::time_point> taken;
            double target = 0;
            {
                std::unique_lock guard(lock);
                changed.wait(guard, [&] { return done || !pending.empty(); });
                if (pending.empty() && done) break;
                taken.swap(pending);
                target = latest;
            }
            press(controller, rig.target, target);
            const auto onWire = Clock::now();
            lastWrite = onWire;
            for (const auto key : taken) latencies.push_back(milliseconds(onWire - key));
        }
        keys.join();
        const auto writes = rig.monitor->writtenValues.size() - writesBefore;
        writesPerSecond = static_cast<double>(writes) / std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["median_ms"] = median(latencies);
    state.counters["max_ms"] = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    state.counters["writes_per_s"] = writesPerSecond;
    state.counters["refused"] = static_cast<double>(rig.monitor->refusedTooSoon);
}
BENCHMARK(heldKeyToTheWire)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Display provider refreshes with the probe kept: a thousand cost one probe.
void thousandRefreshesWithKeptProbe(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        kelvane::ConnectedDisplayProvider provider(rig.displays, std::make_shared<kelvane::DDCProbeCache>());
        for (int refresh = 0; refresh < 1000; ++refresh) {
            benchmark::DoNotOptimize(provider.displayTarget(rig.hdmi));
        }
    }
}
BENCHMARK(thousandRefreshesWithKeptProbe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
