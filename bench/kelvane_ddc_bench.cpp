// Refreshes of the display provider against an emulated monitor that really
// takes 50 ms to answer, as the equalizer screen's 0.1 s poll drives them.

#include "adapters/ConnectedDisplayProvider.h"
#include "adapters/DDCProbeCache.h"
#include "native/KVI2CBusLayer.h"
#include "platform/fake/FakeDisplayList.h"
#include "platform/fake/FakeI2CBusLayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

struct Rig {
    kelvane::platform::FakeI2CBusLayer layer;
    std::shared_ptr<kelvane::platform::FakeDisplayList> displays =
        std::make_shared<kelvane::platform::FakeDisplayList>();
    kelvane::AudioOutputDevice hdmi{"42", "HDMI monitor", kelvane::AudioTransport::hdmi, false, "uid-42"};

    Rig() {
        auto monitor = std::make_shared<kelvane::platform::EmulatedMonitor>();
        monitor->replyDelay = 50ms;
        layer.addBus("i2c-4");
        layer.addBus("i2c-5", monitor);
        displays->displays = {{1, "card0-eDP-1", true}, {5, "card0-HDMI-A-1", false}};
        KVInstallI2CBusLayer(&layer);
    }
    ~Rig() { KVInstallI2CBusLayer(nullptr); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
};

// One iteration: a fresh provider (so one real probe) and a thousand refreshes.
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

// For comparison: one refresh that probes every time, as without the cache.
void oneRefreshProbingEachTime(benchmark::State& state) {
    Rig rig;
    auto cache = std::make_shared<kelvane::DDCProbeCache>();
    kelvane::ConnectedDisplayProvider provider(rig.displays, cache);
    for (auto _ : state) {
        cache->invalidate();
        benchmark::DoNotOptimize(provider.displayTarget(rig.hdmi));
    }
}
BENCHMARK(oneRefreshProbingEachTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
