// The whole program's figures under Xvfb: exec to tray item registered, idle
// resident memory, idle CPU with the panel closed and with the dial shown,
// the panel's open latency (the Activate call to the window being mapped, as
// xdotool sees it, so a few milliseconds of polling are included) and a
// volume changed from outside reaching the tray. Each is a counter.
//   kelvane_program_bench [--benchmark_filter=...]
// KELVANE_BENCH_IDLE_SECONDS shortens the 60 s CPU windows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "fixtures/ProgramUnderTest.h"

namespace {

using namespace std::chrono_literals;
using kelvane::testing::BackgroundProcess;
using kelvane::testing::commandOutput;
using kelvane::testing::PrivatePulseServer;
using kelvane::testing::ProgramUnderTest;
using kelvane::testing::runCommand;
using Clock = std::chrono::steady_clock;

double residentMegabytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// User plus system CPU seconds the process used so far.
double cpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    std::string value;
    while (fields >> value) values.push_back(value);
    const double ticks = std::stod(values.at(11)) + std::stod(values.at(12));
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double idleSeconds() {
    const char* configured = std::getenv("KELVANE_BENCH_IDLE_SECONDS");
    return configured ? std::atof(configured) : 60.0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToTrayItem(benchmark::State& state) {
    std::vector<double> samples;
    for (auto _ : state) {
        ProgramUnderTest program;
        const auto start = Clock::now();
        program.start();
        program.waitFor([&] { return program.itemService().has_value(); }, 20s);
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        program.terminate();
    }
    state.counters["start_to_item_ms_median"] = median(samples);
    state.counters["start_to_item_ms_max"] = *std::max_element(samples.begin(), samples.end());
}
BENCHMARK(BM_StartToTrayItem)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleResidentMemoryAndCpu(benchmark::State& state) {
    for (auto _ : state) {
        ProgramUnderTest program;
        program.start();
        program.waitFor([&] { return program.itemService().has_value(); }, 20s);
        program.waitFor([] { return false; }, 10s);
        state.counters["idle_rss_mb_after_10s"] = residentMegabytes(program.pid());

        const double window = idleSeconds();
        double before = cpuSeconds(program.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        state.counters["idle_cpu_percent_panel_closed"] = (cpuSeconds(program.pid()) - before) / window * 100.0;

        program.activate(600, 5);
        program.waitFor([&] { return program.panelFrame().has_value(); }, 10s);
        program.waitFor([] { return false; }, 1s);
        state.counters["rss_mb_dial_shown"] = residentMegabytes(program.pid());
        before = cpuSeconds(program.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        state.counters["idle_cpu_percent_dial_shown"] = (cpuSeconds(program.pid()) - before) / window * 100.0;
        program.terminate();
    }
}
BENCHMARK(BM_IdleResidentMemoryAndCpu)->Iterations(1)->Unit(benchmark::kSecond);

// From the click (Activate) to the panel's window being mapped and drawn.
void BM_PanelOpenLatency(benchmark::State& state) {
    ProgramUnderTest program;
    program.start();
    program.waitFor([&] { return program.itemService().has_value(); }, 20s);
    program.waitFor([] { return false; }, 2s);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        program.activate(600, 5);
        program.waitFor([&] { return program.panelFrame().has_value(); }, 10s);
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        program.activate(600, 5);
        program.waitFor([&] { return !program.panelFrame().has_value(); }, 10s);
    }
    state.counters["open_ms_median"] = median(samples);
    state.counters["open_ms_max"] = *std::max_element(samples.begin(), samples.end());
    program.terminate();
}
BENCHMARK(BM_PanelOpenLatency)->Iterations(10)->Unit(benchmark::kMillisecond);

// From the button press on the icon docked in an XEmbed tray (trayer) to the
// panel's window being mapped: the X server's press, not a D-Bus call. Timed
// from `xdotool mousedown`: `xdotool click` itself pauses about 100 ms after
// the release before it returns, which a stopwatch around it counts as ours.
void BM_TrayClickToPanel(benchmark::State& state) {
    ProgramUnderTest program(PrivatePulseServer::kBuiltInSpeakers, /*withWatcher=*/false);
    BackgroundProcess tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                            "24", "--SetDockType", "false"});
    program.waitFor([] { return false; }, 500ms);
    program.start();
    program.waitFor([] { return !commandOutput({"xdotool", "search", "--onlyvisible", "--class", "kelvane"}).empty(); },
                    20s);
    program.waitFor([] { return false; }, 2s);
    runCommand({"xdotool", "mousemove", "1268", "12"});
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        runCommand({"xdotool", "mousedown", "1"});
        program.waitFor([&] { return program.panelFrame().has_value(); }, 10s);
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        runCommand({"xdotool", "mouseup", "1"});
        runCommand({"xdotool", "key", "Escape"});
        program.waitFor([&] { return !program.panelFrame().has_value(); }, 10s);
        program.waitFor([] { return false; }, 200ms);
    }
    state.counters["click_ms_median"] = median(samples);
    state.counters["click_ms_max"] = *std::max_element(samples.begin(), samples.end());
    program.terminate();
    tray.stop(SIGTERM);
}
BENCHMARK(BM_TrayClickToPanel)->Iterations(10)->Unit(benchmark::kMillisecond);

// From `pactl set-sink-volume` returning to the tray's label showing the new percent.
void BM_OutsideChangeToTray(benchmark::State& state) {
    ProgramUnderTest program;
    program.start();
    program.waitFor([&] { return program.itemService().has_value(); }, 20s);
    program.waitFor([] { return false; }, 1s);
    std::vector<double> samples;
    int percent = 20;
    for (auto _ : state) {
        percent = percent >= 80 ? 20 : percent + 7;
        const QString wanted = QString::number(percent) + "%";
        program.server.setSinkVolume(kelvane::testing::PrivatePulseServer::kBuiltInSpeakers, std::to_string(percent) + "%");
        const auto start = Clock::now();
        while (program.itemProperty("XAyatanaLabel").toString() != wanted && Clock::now() - start < 5s) {
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["outside_change_to_tray_ms_median"] = median(samples);
    state.counters["outside_change_to_tray_ms_max"] = *std::max_element(samples.begin(), samples.end());
    program.terminate();
}
BENCHMARK(BM_OutsideChangeToTray)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
