// Volume keys faster than the monitor takes them, through the control thread
// and the real controller, on an emulated monitor that needs 40 ms for a
// reply and refuses a message sooner than 50 ms after the last (a paced bus
// layer keeps that rest). Argument 0 posts one job per press, as the keys
// were posted before they were coalesced; argument 1 posts presses as the
// program does now (a run waiting for the monitor is applied as one write).
//
// tenPressesThirtyMsApart: ten Volume Up presses 30 ms apart. burst: presses
// posted all at once (a desktop binding or a script calling the D-Bus
// interface in a loop), alternately up and down so that every press changes
// the target, ending one step up. Counters: writes that reached the monitor, last_write_ms (the
// last write after the last press), settled_ms (the last press until the
// controller's state holds every press: how long the level the tray and
// `Percent` show is stale), and final (the monitor's value, of 100).

#include "adapters/ConnectedDisplayProvider.h"
#include "adapters/DDCProbeCache.h"
#include "adapters/NativeDDCVolumeController.h"
#include "app/ControlThread.h"
#include "app/MediaKeyPress.h"
#include "core/ModeSelector.h"
#include "core/VolumeReducer.h"
#include "fixtures/RealisticMonitor.h"
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"
#include "native/KVI2CBusLayer.h"
#include "platform/MonotonicClock.h"
#include "platform/PacedI2CBusLayer.h"
#include "platform/fake/FakeDisplayList.h"
#include "platform/fake/FakeI2CBusLayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kelvane::MediaKeyPressEvent;
using kelvane::MediaKeyRouter;
using kelvane::MediaKeySource;
using kelvane::platform::MonotonicClock;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "kelvane-key-burst-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The controller on the emulated monitor, built and used on the control thread.
class MonitorBackend final : public kelvane::ControlBackend {
public:
    MonitorBackend() {
        layer.addBus("i2c-4");
        layer.addBus("i2c-5", monitor);
        displays->displays = {{1, "card0-eDP-1", true, "i2c-4", ""}, {5, "card0-HDMI-A-1", false, "i2c-5", ""}};
        KVInstallI2CBusLayer(&paced);
        ports.audioDevices->device = kelvane::testing::hdmiMonitor();
        auto cache = std::make_shared<kelvane::DDCProbeCache>();
        controller_ = std::make_unique<kelvane::KelvaneController>(
            ports.audioDevices, std::make_shared<kelvane::ConnectedDisplayProvider>(displays, cache),
            ports.permissions, ports.systemVolume, std::make_shared<kelvane::NativeDDCVolumeController>(cache),
            ports.softwareVolume, ports.eqProfileStore, kelvane::ModeSelector(), kelvane::VolumeReducer(0.0625),
            kelvane::VolumeSnapshot::defaultAudible());
    }
    ~MonitorBackend() override {
        controller_.reset();
        KVInstallI2CBusLayer(nullptr);
    }
    MonitorBackend(const MonitorBackend&) = delete;
    MonitorBackend& operator=(const MonitorBackend&) = delete;

    kelvane::KelvaneController& controller() override { return *controller_; }
    Clock::time_point commandsReadyAt() override { return paced.readyAt(); }

    kelvane::platform::FakeI2CBusLayer layer;
    kelvane::platform::PacedI2CBusLayer paced{layer};
    std::shared_ptr<kelvane::platform::EmulatedMonitor> monitor =
        kelvane::testing::realisticMonitor(MonotonicClock::system(), 20);
    std::shared_ptr<kelvane::platform::FakeDisplayList> displays =
        std::make_shared<kelvane::platform::FakeDisplayList>();
    kelvane::testing::RecordingPorts ports;
    std::unique_ptr<kelvane::KelvaneController> controller_;
};

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// What the control thread did with the presses, told as it happens.
struct Outcome {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t pressesApplied = 0;
    std::size_t writes = 0;
    Clock::time_point lastWrite{};
    Clock::time_point settled{};
};

void runPresses(benchmark::State& state,
                const std::vector<std::pair<Clock::duration, MediaKeyRouter::Key>>& presses) {
    application();
    const bool coalesced = state.range(0) == 1;
    for (auto _ : state) {
        MonitorBackend* backend = nullptr;
        kelvane::ControlThread control([&backend] {
            auto made = std::make_unique<MonitorBackend>();
            backend = made.get();
            return made;
        });
        Outcome outcome;
        const auto apply = [&outcome, backend](kelvane::KelvaneController& controller,
                                               std::span<const MediaKeyPressEvent> run) {
            const std::size_t before = backend->monitor->writtenValues.size();
            (void)kelvane::applyMediaKeyPresses(controller, MediaKeyRouter(), run);
            const auto now = Clock::now();
            std::lock_guard guard(outcome.lock);
            if (backend->monitor->writtenValues.size() != before) {
                ++outcome.writes;
                outcome.lastWrite = now;
            }
            outcome.pressesApplied += run.size();
            outcome.settled = now;
            outcome.changed.notify_all();
        };
        // The monitor read once first, as the program's start-up refresh does.
        (void)control.call<bool>([](kelvane::KelvaneController& controller) {
            (void)controller.refresh();
            return true;
        });
        std::this_thread::sleep_for(1200ms);  // the read value no longer trusted: a press costs a read
        const auto start = Clock::now();
        for (const auto& [at, key] : presses) {
            std::this_thread::sleep_until(start + at);
            const MediaKeyPressEvent press{key, MediaKeySource::desktopShortcut};
            if (coalesced) {
                control.postKeyPress<bool>(
                    press,
                    [apply](kelvane::KelvaneController& controller, std::span<const MediaKeyPressEvent> run) {
                        apply(controller, run);
                        return true;
                    },
                    nullptr, [](bool) {});
            } else {
                control.post<bool>(
                    [apply, press](kelvane::KelvaneController& controller) {
                        apply(controller, std::span<const MediaKeyPressEvent>(&press, 1));
                        return true;
                    },
                    nullptr, [](bool) {});
            }
        }
        const auto lastPress = Clock::now();
        std::unique_lock guard(outcome.lock);
        outcome.changed.wait(guard, [&] { return outcome.pressesApplied == presses.size(); });
        state.counters["writes"] = static_cast<double>(outcome.writes);
        state.counters["last_write_ms"] = outcome.writes > 0 ? milliseconds(outcome.lastWrite - lastPress) : 0.0;
        state.counters["settled_ms"] = milliseconds(outcome.settled - lastPress);
        state.counters["final"] = backend->monitor->volume;
        state.counters["refused"] = static_cast<double>(backend->monitor->refusedTooSoon);
    }
}

void tenPressesThirtyMsApart(benchmark::State& state) {
    std::vector<std::pair<Clock::duration, MediaKeyRouter::Key>> presses;
    for (int press = 0; press < 10; ++press) presses.emplace_back(press * 30ms, MediaKeyRouter::Key::volumeUp);
    runPresses(state, presses);
}
BENCHMARK(tenPressesThirtyMsApart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void burst(benchmark::State& state) {
    std::vector<std::pair<Clock::duration, MediaKeyRouter::Key>> presses;
    for (std::int64_t press = 0; press < state.range(1); ++press) {
        presses.emplace_back(0ms, press % 2 == 0 ? MediaKeyRouter::Key::volumeUp : MediaKeyRouter::Key::volumeDown);
    }
    runPresses(state, presses);
}
// One job per press costs a monitor write each: 101 of them already take seconds.
// An odd count: the burst ends one step up.
BENCHMARK(burst)
    ->Args({0, 101})
    ->Args({1, 101})
    ->Args({1, 1001})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
