// The whole program's figures under Xvfb: exec to tray item registered, idle
// resident memory, idle CPU with the panel closed and with the dial shown,
// the panel's open latency (the Activate call to the window being mapped, as
// xdotool sees it, so a few milliseconds of polling are included) and a
// volume changed from outside reaching the tray, and a burst of 1002 D-Bus
// volume calls (alternately up and down, then two up) on system volume until
// `Percent` and the sink show where the burst ends. Each is a
// counter.
//   kelvane_program_bench [--benchmark_filter=...]
// Idle CPU in software mode with nothing playing, too. KELVANE_BENCH_IDLE_SECONDS
// shortens the 60 s CPU windows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/KelvaneControlNames.h"
#include "fixtures/ProgramUnderTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace {

using namespace std::chrono_literals;
using kelvane::testing::BackgroundProcess;
using kelvane::testing::commandOutput;
using kelvane::testing::PrivatePulseServer;
using kelvane::testing::ProgramUnderTest;
using kelvane::testing::runCommand;
using Clock = std::chrono::steady_clock;

// The kernel gives VmRSS in kB: "VmRSS: 51200 kB" becomes 50. stod skips the leading blanks and
// stops at the unit. Without such a line the result is 0.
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
    // The process must still be running, since the parsing below relies on a complete stat line.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name may itself hold spaces or parentheses, so the split starts after the last
    // closing one.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    std::string value;
    while (fields >> value) values.push_back(value);
    // The list starts at the third field of stat, so index 11 is field 14, user time, and index 12
    // is field 15, system time.
    const double ticks = std::stod(values.at(11)) + std::stod(values.at(12));
    // At 100 ticks per second one tick is 10 ms, or about 0.017 % of a 60 s window. A shorter
    // window makes the idle figures coarser by the same factor.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double idleSeconds() {
    // Unset means 60 s. A set value may have a fraction, such as 2.5.
    const char* configured = std::getenv("KELVANE_BENCH_IDLE_SECONDS");
    return configured ? std::atof(configured) : 60.0;
}

// A connection of its own to each program's bus: a name is kept by Qt with its
// connection, so one used again would still reach the bus of an earlier run.
QDBusConnection programBus() {
    static int generation = 0;
    return QDBusConnection::connectToBus(QString::fromStdString(std::getenv("DBUS_SESSION_BUS_ADDRESS")),
                                         QStringLiteral("kelvane-bench-%1").arg(++generation));
}

// Sorts its own copy, so the caller's samples keep their order. Needs at least one value. An even
// count gives the upper of the two middle values: index 5 of 10.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToTrayItem(benchmark::State& state) {
    std::vector<double> samples;
    for (auto _ : state) {
        // A fresh fixture per pass makes each sample a full start. The clock begins after it is
        // built, so its set-up is not counted.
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
// The fixed count guarantees samples for the median and maximum. The benchmark's own time column
// also covers set-up and termination, so the counters are the figures to read.
BENCHMARK(BM_StartToTrayItem)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleResidentMemoryAndCpu(benchmark::State& state) {
    for (auto _ : state) {
        ProgramUnderTest program;
        program.start();
        program.waitFor([&] { return program.itemService().has_value(); }, 20s);
        // A condition that is never true makes this wait last its whole limit, here as a 10 s
        // pause for start-up work to end.
        program.waitFor([] { return false; }, 10s);
        state.counters["idle_rss_mb_after_10s"] = residentMegabytes(program.pid());

        const double window = idleSeconds();
        double before = cpuSeconds(program.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        // Percent of one core: 0.3 CPU seconds in a 60 s window give 0.5.
        state.counters["idle_cpu_percent_panel_closed"] = (cpuSeconds(program.pid()) - before) / window * 100.0;

        program.activate(600, 5);
        program.waitFor([&] { return program.panelFrame().has_value(); }, 10s);
        // Lets the work of opening end before memory is read and a new CPU baseline taken, so the
        // window shows the dial at rest.
        program.waitFor([] { return false; }, 1s);
        state.counters["rss_mb_dial_shown"] = residentMegabytes(program.pid());
        before = cpuSeconds(program.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        state.counters["idle_cpu_percent_dial_shown"] = (cpuSeconds(program.pid()) - before) / window * 100.0;
        program.terminate();
    }
}
// A single pass, because a second one would overwrite the counters.
BENCHMARK(BM_IdleResidentMemoryAndCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Software mode on an HDMI output with nothing playing: the bridge lets the device go
// after 5 s of silence, and from then on the program should cost next to nothing.
void BM_IdleCpuInSoftwareMode(benchmark::State& state) {
    for (auto _ : state) {
        ProgramUnderTest program(kelvane::testing::PrivatePulseServer::kHdmiMonitor);
        program.start();
        program.waitFor([&] { return program.itemService().has_value(); }, 20s);
        program.waitFor(
            [&] {
                return program.server.pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
            },
            20s);
        // Past the bridge's 5 s of silence.
        program.waitFor([] { return false; }, 8s);
        const double window = idleSeconds();
        const double before = cpuSeconds(program.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        state.counters["idle_cpu_percent_software_mode"] = (cpuSeconds(program.pid()) - before) / window * 100.0;
        if (!program.server.onPipeWire()) {
            // With the server's own idle rule, as a desktop's PulseAudio has it, the tap
            // itself suspends and nothing is recorded at all.
            program.server.loadModule("module-suspend-on-idle", "timeout=1");
            program.waitFor([] { return false; }, 3s);
            const double ruled = cpuSeconds(program.pid());
            std::this_thread::sleep_for(std::chrono::duration<double>(window));
            state.counters["idle_cpu_percent_software_mode_idle_rule"] =
                (cpuSeconds(program.pid()) - ruled) / window * 100.0;
        }
        program.terminate();
    }
}
BENCHMARK(BM_IdleCpuInSoftwareMode)->Iterations(1)->Unit(benchmark::kSecond);

// From the click (Activate) to the panel's window being mapped and drawn.
void BM_PanelOpenLatency(benchmark::State& state) {
    // One program serves all the passes, so the samples are openings in a running process and
    // start-up is not part of them.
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
        // The second activation closes the panel again. Its disappearance must be awaited, or the
        // next pass would find the old window and record almost no time.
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
    BackgroundProcess tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                            "--SetDockType", "false"});
    program.waitFor([] { return false; }, 500ms);
    program.start();
    program.waitFor(
        [] {
            return !commandOutput({"xdotool", "search", "--onlyvisible", "--class", "kelvane"}).empty();
        },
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

// From `pactl set-sink-volume` on the default output returning to the tray's
// label showing the new percent: the speakers in system volume (0), the HDMI
// monitor in software volume (1), where the default is the tap sink and its
// volume is the level.
void BM_OutsideChangeToTray(benchmark::State& state) {
    const bool software = state.range(0) == 1;
    ProgramUnderTest program(software ? PrivatePulseServer::kHdmiMonitor : PrivatePulseServer::kBuiltInSpeakers);
    program.start();
    program.waitFor([&] { return program.itemService().has_value(); }, 20s);
    if (software) {
        program.waitFor(
            [&] {
                return program.server.pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
            },
            20s);
    }
    program.waitFor([] { return false; }, 1s);
    std::vector<double> samples;
    int percent = 20;
    for (auto _ : state) {
        percent = percent >= 80 ? 20 : percent + 7;
        const QString wanted = QString::number(percent) + "%";
        program.server.pactl({"set-sink-volume", "@DEFAULT_SINK@", std::to_string(percent) + "%"});
        const auto start = Clock::now();
        while (program.itemProperty("XAyatanaLabel").toString() != wanted && Clock::now() - start < 5s) {
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["outside_change_to_tray_ms_median"] = median(samples);
    state.counters["outside_change_to_tray_ms_max"] = *std::max_element(samples.begin(), samples.end());
    program.terminate();
}
BENCHMARK(BM_OutsideChangeToTray)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// 1002 VolumeUp / VolumeDown calls sent without waiting for their replies, as
// a script or a desktop binding in a loop would: how long after the last is
// sent `Percent` and the sink show two steps up (62.5 %, a level the burst
// passes through nowhere else), and how long each call's reply took on average.
void BM_DBusVolumeBurst(benchmark::State& state) {
    ProgramUnderTest program;
    program.start();
    program.waitFor([&] { return program.itemService().has_value(); }, 20s);
    program.waitFor([] { return false; }, 1s);
    QDBusConnection bus = programBus();
    const auto method = [](const char* name) {
        return QDBusMessage::createMethodCall(QString::fromLatin1(kelvane::KelvaneControlNames::service),
                                              QString::fromLatin1(kelvane::KelvaneControlNames::path),
                                              QString::fromLatin1(kelvane::KelvaneControlNames::interface),
                                              QString::fromLatin1(name));
    };
    const auto percent = [&] {
        QDBusMessage get =
            QDBusMessage::createMethodCall(QString::fromLatin1(kelvane::KelvaneControlNames::service),
                                           QString::fromLatin1(kelvane::KelvaneControlNames::path),
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QString::fromLatin1(kelvane::KelvaneControlNames::interface) << QStringLiteral("Percent");
        const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1;
        return reply.arguments().first().value<QDBusVariant>().variant().toInt();
    };
    constexpr int calls = 1002;
    const auto atTheEnd = [](double shown) { return std::lround(shown) == 62 || std::lround(shown) == 63; };
    for (auto _ : state) {
        program.server.setSinkVolume(kelvane::testing::PrivatePulseServer::kBuiltInSpeakers, "50%");
        program.waitFor([&] { return percent() == 50; }, 5s);
        std::vector<QDBusPendingCall> replies;
        const auto start = Clock::now();
        for (int call = 0; call < calls; ++call) {
            const bool up = call % 2 == 0 || call >= calls - 2;
            replies.push_back(bus.asyncCall(method(up ? "VolumeUp" : "VolumeDown")));
        }
        const auto sent = Clock::now();
        program.waitFor([&] { return atTheEnd(percent()); }, 120s);
        const auto percentShown = Clock::now();
        program.waitFor(
            [&] { return atTheEnd(program.sinkPercent(kelvane::testing::PrivatePulseServer::kBuiltInSpeakers)); },
            120s);
        const auto sinkSet = Clock::now();
        for (auto& reply : replies) reply.waitForFinished();
        const auto replied = Clock::now();
        state.counters["percent_after_last_call_ms"] =
            std::chrono::duration<double, std::milli>(percentShown - sent).count();
        state.counters["sink_after_last_call_ms"] = std::chrono::duration<double, std::milli>(sinkSet - sent).count();
        state.counters["reply_ms_per_call"] =
            std::chrono::duration<double, std::milli>(replied - start).count() / static_cast<double>(calls);
        state.counters["final_percent"] = percent();
    }
    program.terminate();
}
BENCHMARK(BM_DBusVolumeBurst)->Iterations(3)->Unit(benchmark::kMillisecond);

// One D-Bus VolumeUp to the sink's new volume, with the settings file of a
// user with a few outputs (argument 0) and with a valid file of 100 MB
// (argument 100): the same bound for both once the program has started.
void BM_VolumeUpWithSettingsFile(benchmark::State& state) {
    ProgramUnderTest program;
    if (state.range(0) > 0) {
        std::ofstream file(program.folder + "/config/kelvane/kelvane.conf", std::ios::app);
        const std::string value = "@ByteArray(" + std::string(1000, 'x') + ")\n";
        const std::int64_t lines = state.range(0) * 1024 * 1024 / static_cast<std::int64_t>(value.size() + 30);
        for (std::int64_t line = 0; line < lines; ++line)
            file << "Kelvane.EQ.Profile.padding" << line << "=" << value;
    }
    program.start();
    program.waitFor([&] { return program.itemService().has_value(); }, 120s);
    program.waitFor([] { return false; }, 2s);
    QDBusConnection bus = programBus();
    const auto sink = kelvane::testing::PrivatePulseServer::kBuiltInSpeakers;
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        program.server.setSinkVolume(sink, "50%");
        program.waitFor([] { return false; }, 300ms);
        state.ResumeTiming();
        const auto start = Clock::now();
        bus.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(kelvane::KelvaneControlNames::service),
                                                     QString::fromLatin1(kelvane::KelvaneControlNames::path),
                                                     QString::fromLatin1(kelvane::KelvaneControlNames::interface),
                                                     QStringLiteral("VolumeUp")));
        program.waitFor([&] { return std::lround(program.sinkPercent(sink)) == 56; }, 60s);
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["key_to_sink_ms_median"] = median(samples);
    state.counters["key_to_sink_ms_max"] = *std::max_element(samples.begin(), samples.end());
    program.terminate();
}
BENCHMARK(BM_VolumeUpWithSettingsFile)->Arg(0)->Arg(100)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
