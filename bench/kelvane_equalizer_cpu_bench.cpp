// CPU of the whole running program (every thread, in percent of one core) while its
// panel shows the dial and while it shows the equalizer with the meters polling, an
// output in software mode playing a tone in both. Counters: dial_percent,
// equalizer_percent and meters_percent (the difference). One iteration of 10 s each.

#include <benchmark/benchmark.h>

#include "fixtures/KelvaneUnderTest.h"
#include "fixtures/PanelDriver.h"
#include "fixtures/Tone.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kelvane::testing::KelvaneUnderTest;
using kelvane::testing::PanelDriver;
using kelvane::testing::PrivatePulseServer;
using kelvane::testing::runCommand;

// User and system time in seconds from a stat file: a process's (all its threads) or one thread's.
double cpuSeconds(const std::filesystem::path& statFile) {
    std::ifstream stat(statFile);
    std::string text;
    std::getline(stat, text);
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Per thread name: user and system seconds.
std::map<std::string, double> threadSeconds(int pid) {
    std::map<std::string, double> seconds;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        seconds[name + " " + task.path().filename().string()] += cpuSeconds(task.path() / "stat");
    }
    return seconds;
}

double percentOfOneCore(int pid, std::chrono::seconds span) {
    const std::filesystem::path process = "/proc/" + std::to_string(pid) + "/stat";
    const double before = cpuSeconds(process);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (cpuSeconds(process) - before) / wall;
}

void BM_EqualizerScreenCpu(benchmark::State& state) {
    PanelDriver driver;
    KelvaneUnderTest kelvane(KELVANE_PROGRAM, PrivatePulseServer::kHdmiMonitor);
    // Past the setup guide, so the panel opens on the dial.
    std::filesystem::create_directories(kelvane.settingsFile().parent_path());
    std::ofstream(kelvane.settingsFile()) << "[General]\nKelvane.SetupGuideCompleted=true\n";
    if (!driver.complete() || !kelvane.launch({"QT_QPA_PLATFORM=xcb", "QT_QUICK_BACKEND=software"})) {
        state.SkipWithError("the program or its panel layout is not there");
        return;
    }
    auto tone = kelvane.pulse().startTone(PrivatePulseServer::kHdmiMonitor,
                                          {.frequencyHz = 440.0, .seconds = 60.0, .amplitude = 0.2});
    KelvaneUnderTest::waitUntil([&] {
        return kelvane.pulse().pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
    });
    (void)kelvane.call("app.kelvane.Kelvane.ShowPanel");
    const std::string window = PanelDriver::panelWindow();
    const int pid = PanelDriver::instancePid();
    if (window.empty() || pid == 0) {
        state.SkipWithError("no panel window or no instance");
        return;
    }
    double dial = 0.0;
    double equalizer = 0.0;
    std::map<std::string, double> dialThreads;
    std::map<std::string, double> equalizerThreads;
    for (auto _ : state) {
        std::this_thread::sleep_for(2s);
        dialThreads = threadSeconds(pid);
        dial = percentOfOneCore(pid, 10s);
        for (const auto& [name, seconds] : threadSeconds(pid)) dialThreads[name] = seconds - dialThreads[name];
        PanelDriver::click(window, driver.at("eqChip"));
        std::this_thread::sleep_for(2s);
        if (runCommand({"xdotool", "getwindowgeometry", window}).out.find("344x475") == std::string::npos) {
            state.SkipWithError("the equalizer screen did not open");
            return;
        }
        equalizerThreads = threadSeconds(pid);
        equalizer = percentOfOneCore(pid, 10s);
        for (const auto& [name, seconds] : threadSeconds(pid)) {
            equalizerThreads[name] = seconds - equalizerThreads[name];
        }
    }
    // Where the time goes, thread by thread (names as the threads give them).
    for (const auto& [name, seconds] : equalizerThreads) {
        std::printf("thread %-22s dial %5.2f %%  equalizer %5.2f %%\n", name.c_str(), 10.0 * dialThreads[name],
                    10.0 * seconds);
    }
    state.counters["dial_percent"] = dial;
    state.counters["equalizer_percent"] = equalizer;
    state.counters["meters_percent"] = equalizer - dial;
}
BENCHMARK(BM_EqualizerScreenCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
