// kelvane_pipewire_graph_drift [--minutes N] [--quantum Q]
//
// A long run of the software path on a private PipeWire session (not in CI):
// the PipeWire graph against the pulse bridge, one after the other in one
// run, and the same noise played directly as the daemons' baseline. Noise
// plays to the default output (the tap while a session runs). A filter of
// the measurement's own takes the tap sink's monitor and the device's monitor
// in the same cycle (passive links; for the bridge this puts both sinks under
// one driver, as the tests' null sinks are on one clock anyway), so the lag
// of the device behind the tap, by cross-correlation of 100 ms blocks, is the
// delay the path adds, besides the device's own path: the lag of the device's
// monitor behind the player's output with no session (a driver's monitor, read
// by a follower, is a cycle behind what it was given). Per phase it prints the delay (median, range), the
// discontinuities (the lag moving by more than 0.5 ms between blocks), the
// silent 5 ms blocks at the device, and the CPU share of one core taken by
// the session's process (a child running it with the equalizer on) and by
// pipewire, wireplumber and pipewire-pulse.
//
// --minutes: per phase (default 1). --quantum: forced graph quantum (default:
// the graph's own).

#include <pipewire/pipewire.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/PrivatePulseServer.h"
#include "fixtures/Subprocess.h"
#include "native/KVAudioHardware.h"
#include "native/KVSoftwareVolumeSessionLifecycle.h"
#include "platform/linux/PipeWireGraph.h"
#include "platform/linux/PulseAudioHardware.h"

// libpipewire's interface calls are macros that cast in C's way.
#pragma GCC diagnostic ignored "-Wold-style-cast"

namespace {

using namespace std::chrono_literals;
using kelvane::testing::PrivatePulseServer;
namespace platform = kelvane::platform;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kBlock = kRate / 10;         // frames per delay measure
constexpr std::size_t kWindow = 2048;              // frames correlated per block
constexpr long kMaxLag = kRate * 80 / 1000;        // 80 ms
constexpr std::size_t kSilentBlock = kRate / 200;  // 5 ms
constexpr std::size_t kRing = 1u << 20;            // frames kept per side (about 22 s)

std::uint32_t noiseState = 12345;
float noise() {
    noiseState = noiseState * 1664525u + 1013904223u;
    return (static_cast<float>(noiseState >> 8) / 16777216.0f - 0.5f) * 0.5f;
}

// Takes one channel of the tap's monitor and of the device's monitor in the same cycle.
class Probe {
public:
    explicit Probe(platform::PipeWireGraph& graph) : graph_(graph), tap_(kRing), device_(kRing) {}
    ~Probe() { detach(); }

    // `tapSink` empty: the reference is the player's own output instead of
    // the tap's monitor, which gives the device's own path.
    bool attach(const std::string& tapSink, const std::string& deviceSink) {
        platform::PipeWireGraph::Lock lock(graph_);
        if (!graph_.connect(2s)) return false;
        std::optional<platform::PipeWireNode> tap, device;
        std::vector<platform::PipeWirePort> tapPorts, devicePorts;
        graph_.waitUntil(
            [&] {
                tap = tapSink.empty() ? player() : graph_.nodeNamed(tapSink);
                device = graph_.nodeNamed(deviceSink);
                if (!tap || !device) return false;
                tapPorts = tapSink.empty() ? graph_.ports(tap->id, true) : monitors(tap->id);
                devicePorts = monitors(device->id);
                return !tapPorts.empty() && !devicePorts.empty();
            },
            3s);
        if (tapPorts.empty() || devicePorts.empty()) return false;
        filter_ = pw_filter_new(graph_.core(), "kelvane-bench-probe",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                  PW_KEY_NODE_NAME, "kelvane_bench_probe", nullptr));
        events_.version = PW_VERSION_FILTER_EVENTS;
        events_.process = [](void* data, spa_io_position* position) { static_cast<Probe*>(data)->process(position); };
        pw_filter_add_listener(filter_, &hook_, &events_, this);
        for (const char* name : {"tap", "device"}) {
            ports_.push_back(pw_filter_add_port(
                filter_, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(int),
                pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME, name, nullptr),
                nullptr, 0));
        }
        pw_filter_connect(filter_, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0);
        std::vector<platform::PipeWirePort> ours;
        graph_.waitUntil(
            [&] {
                const std::uint32_t node = pw_filter_get_node_id(filter_);
                if (node == SPA_ID_INVALID) return false;
                ours = graph_.ports(node, false);
                return ours.size() == 2;
            },
            3s);
        if (ours.size() != 2) return false;
        const std::uint32_t node = pw_filter_get_node_id(filter_);
        link(tap->id, tapPorts[0].id, node, ours[0].id);
        link(device->id, devicePorts[0].id, node, ours[1].id);
        return graph_.sync(2s);
    }

    void detach() {
        platform::PipeWireGraph::Lock lock(graph_);
        for (pw_proxy* proxy : links_) pw_proxy_destroy(proxy);
        links_.clear();
        if (filter_ != nullptr) {
            spa_hook_remove(&hook_);
            pw_filter_destroy(filter_);
            filter_ = nullptr;
        }
        ports_.clear();
    }

    std::uint64_t written() const { return written_.load(std::memory_order_acquire); }
    float tapAt(std::uint64_t frame) const { return tap_[frame % kRing]; }
    float deviceAt(std::uint64_t frame) const { return device_[frame % kRing]; }

private:
    std::optional<platform::PipeWireNode> player() {
        for (const auto& node : graph_.nodes()) {
            if (node.mediaClass == "Stream/Output/Audio") return node;
        }
        return std::nullopt;
    }
    std::vector<platform::PipeWirePort> monitors(std::uint32_t node) {
        std::vector<platform::PipeWirePort> found;
        for (const auto& port : graph_.ports(node, true)) {
            if (port.monitor) found.push_back(port);
        }
        return found;
    }
    void link(std::uint32_t outNode, std::uint32_t outPort, std::uint32_t inNode, std::uint32_t inPort) {
        pw_properties* props = pw_properties_new(PW_KEY_OBJECT_LINGER, "false", PW_KEY_LINK_PASSIVE, "true", nullptr);
        pw_properties_setf(props, PW_KEY_LINK_OUTPUT_NODE, "%u", outNode);
        pw_properties_setf(props, PW_KEY_LINK_OUTPUT_PORT, "%u", outPort);
        pw_properties_setf(props, PW_KEY_LINK_INPUT_NODE, "%u", inNode);
        pw_properties_setf(props, PW_KEY_LINK_INPUT_PORT, "%u", inPort);
        links_.push_back(static_cast<pw_proxy*>(pw_core_create_object(
            graph_.core(), "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0)));
        pw_properties_free(props);
    }
    // Data thread.
    void process(spa_io_position* position) {
        const auto frames = static_cast<std::uint32_t>(position->clock.duration);
        const auto* tap = static_cast<const float*>(pw_filter_get_dsp_buffer(ports_[0], frames));
        const auto* device = static_cast<const float*>(pw_filter_get_dsp_buffer(ports_[1], frames));
        std::uint64_t at = written_.load(std::memory_order_relaxed);
        for (std::uint32_t i = 0; i < frames; ++i, ++at) {
            tap_[at % kRing] = tap != nullptr ? tap[i] : 0.0f;
            device_[at % kRing] = device != nullptr ? device[i] : 0.0f;
        }
        written_.store(at, std::memory_order_release);
    }

    platform::PipeWireGraph& graph_;
    pw_filter* filter_ = nullptr;
    spa_hook hook_{};
    pw_filter_events events_{};
    std::vector<void*> ports_;
    std::vector<pw_proxy*> links_;
    std::vector<float> tap_;
    std::vector<float> device_;
    std::atomic<std::uint64_t> written_{0};
};

// Lag in frames of the device behind the tap for the window ending at `end`.
long lagAt(const Probe& probe, std::uint64_t end) {
    double best = -1.0;
    long bestLag = 0;
    const std::uint64_t begin = end - kWindow;
    for (long lag = 0; lag <= kMaxLag; ++lag) {
        double sum = 0.0;
        for (std::uint64_t i = 0; i < kWindow; ++i) {
            sum += static_cast<double>(probe.deviceAt(begin + i)) *
                   static_cast<double>(probe.tapAt(begin + i - static_cast<std::uint64_t>(lag)));
        }
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag;
}

// Jiffies of user and system time of a process.
double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0.0, stime = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Our children by command name: the private session's daemons.
std::map<std::string, pid_t> daemons() {
    std::map<std::string, pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string command = text.substr(open + 1, close - open - 1);
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid() &&
            (command == "pipewire" || command == "wireplumber" || command == "pipewire-pulse")) {
            found[command] = static_cast<pid_t>(std::stol(name));
        }
    }
    return found;
}

// The child that runs the session: the whole of Kelvane's software path.
[[noreturn]] void holdSession(bool graph) {
    // Blocked before the layer's threads exist, so they inherit it and sigwait below takes it.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    auto* hardware = new platform::PulseAudioHardware();
    hardware->setPipeWireGraphAllowed(graph);
    KVInstallAudioHardware(hardware);
    KVSoftwareVolumeSession* session = nullptr;
    char message[256] = {};
    if (!KVSoftwareVolumeSessionCreate(PrivatePulseServer::kHdmiMonitor, 1.0f, &session, message, sizeof message)) {
        std::fprintf(stderr, "session: %s\n", message);
        _exit(3);
    }
    // The equalizer on, flat, so that its filters run and the signal keeps its shape.
    KVSoftwareEQProfile profile{true, 0.0f, 5, {{32, 0}, {250, 0}, {1000, 0}, {4000, 0}, {16000, 0}}};
    KVSoftwareVolumeSessionSetEQProfile(session, &profile);
    const bool onGraph = hardware->softwarePath() == platform::PulseAudioHardware::SoftwarePath::pipeWireGraph;
    std::printf("session on the %s\n", onGraph ? "PipeWire graph" : "pulse bridge");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&term, &signal);
    // As the program quits: the session ends and the tap gives its streams back.
    KVSoftwareVolumeSessionDestroy(session);
    KVInstallAudioHardware(nullptr);
    delete hardware;
    _exit(0);
}

struct Phase {
    const char* name;
    const char* hold;  // "graph", "bridge", or null for none
};

}  // namespace

int main(int argc, char** argv) try {
    double minutes = 1.0;
    int quantum = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hold" && i + 1 < argc) holdSession(std::string(argv[++i]) == "graph");
        if (arg == "--minutes" && i + 1 < argc) minutes = std::stod(argv[++i]);
        if (arg == "--quantum" && i + 1 < argc) quantum = std::stoi(argv[++i]);
    }
    setenv("KELVANE_SOUND_SERVER", "pipewire", 1);
    PrivatePulseServer server;
    if (quantum > 0) {
        kelvane::testing::runChecked(
            {"pw-metadata", "-n", "settings", "0", "clock.force-quantum", std::to_string(quantum)});
    }
    // Noise to the default output, from a player that is not the session's process.
    std::atomic<bool> playing{true};
    FILE* player = popen(("pacat --playback --raw --format=float32le --rate=48000 --channels=2 --latency-msec=10 "
                          "--server=" +
                          server.address())
                             .c_str(),
                         "w");
    if (player == nullptr) throw std::runtime_error("pacat did not start");
    std::thread writer([&] {
        std::vector<float> chunk(2 * 480);
        while (playing.load()) {
            for (std::size_t i = 0; i < chunk.size(); i += 2) chunk[i] = chunk[i + 1] = noise();
            if (std::fwrite(chunk.data(), sizeof(float), chunk.size(), player) != chunk.size()) break;
        }
    });
    std::this_thread::sleep_for(1s);
    platform::PipeWireGraph graph;
    std::printf("quantum %s, %.1f min per phase\n", quantum > 0 ? std::to_string(quantum).c_str() : "default",
                minutes);

    for (const Phase phase : {Phase{"direct", nullptr}, Phase{"graph", "graph"}, Phase{"bridge", "bridge"}}) {
        pid_t holder = -1;
        if (phase.hold != nullptr) {
            holder = fork();
            if (holder == 0) {
                execl("/proc/self/exe", argv[0], "--hold", phase.hold, static_cast<char*>(nullptr));
                _exit(127);
            }
            // The session is up once its tap sink is listed.
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (server.pactl({"list", "short", "sinks"}).find("kelvane_tap_") == std::string::npos) {
                if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no session");
                std::this_thread::sleep_for(50ms);
            }
            std::this_thread::sleep_for(2s);
        }
        std::string tapSink;
        if (phase.hold != nullptr) {
            std::istringstream rows(server.pactl({"list", "short", "sinks"}));
            for (std::string row; std::getline(rows, row);) {
                const std::size_t at = row.find("kelvane_tap_");
                if (at != std::string::npos) tapSink = row.substr(at, row.find('\t', at) - at);
            }
        }
        Probe probe(graph);
        const bool measuring = probe.attach(tapSink, PrivatePulseServer::kHdmiMonitor);
        std::this_thread::sleep_for(1s);

        const auto watched = daemons();
        std::map<std::string, double> daemonStart;
        for (const auto& [name, pid] : watched) daemonStart[name] = cpuSecondsOf(pid);
        const double holderStart = holder > 0 ? cpuSecondsOf(holder) : 0.0;
        const auto started = std::chrono::steady_clock::now();
        const auto end = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double, std::ratio<60>>(minutes));

        std::vector<long> lags;
        unsigned discontinuities = 0;
        unsigned silentBlocks = 0;
        unsigned playerGaps = 0;  // blocks left out: the player itself ran dry
        std::uint64_t next = measuring ? probe.written() + kWindow + kMaxLag : 0;
        std::uint64_t silentChecked = measuring ? probe.written() : 0;
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
            if (!measuring) continue;
            const std::uint64_t written = probe.written();
            // A block the device lost: silent there while what should have
            // reached it, a lag earlier, was not (the player's own underruns
            // are silent on both sides and count for nothing).
            const auto lastLag = static_cast<std::uint64_t>(lags.empty() ? 0 : lags.back());
            for (; silentChecked + kSilentBlock <= written; silentChecked += kSilentBlock) {
                if (silentChecked < lastLag + kSilentBlock) continue;
                bool deviceSilent = true;
                bool referenceSilent = true;
                for (std::size_t i = 0; i < kSilentBlock; ++i) {
                    deviceSilent = deviceSilent && std::fabs(probe.deviceAt(silentChecked + i)) < 1e-4f;
                    referenceSilent = referenceSilent && std::fabs(probe.tapAt(silentChecked + i - lastLag)) < 1e-4f;
                }
                if (deviceSilent && !referenceSilent) ++silentBlocks;
            }
            while (next <= written) {
                // Only where the reference carried noise throughout: a window
                // with a gap of the player's own has no sure lag.
                bool gap = false;
                for (std::uint64_t at = next - kWindow - kMaxLag; at + kSilentBlock <= next && !gap;
                     at += kSilentBlock) {
                    float peak = 0.0f;
                    for (std::size_t i = 0; i < kSilentBlock; ++i)
                        peak = std::max(peak, std::fabs(probe.tapAt(at + i)));
                    gap = peak < 1e-4f;
                }
                if (gap) {
                    ++playerGaps;
                } else {
                    const long lag = lagAt(probe, next);
                    if (!lags.empty() && std::labs(lag - lags.back()) > static_cast<long>(kRate / 2000)) {
                        ++discontinuities;
                    }
                    lags.push_back(lag);
                }
                next += kBlock;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%-6s", phase.name);
        if (!lags.empty()) {
            std::vector<long> sorted = lags;
            std::sort(sorted.begin(), sorted.end());
            const auto ms = [](long frames) { return 1000.0 * static_cast<double>(frames) / kRate; };
            std::printf(
                " delay median %.2f ms, range %.2f to %.2f ms; %u discontinuities, %u silent 5 ms blocks"
                " (%u blocks of the player's own gaps left out);",
                ms(sorted[sorted.size() / 2]), ms(sorted.front()), ms(sorted.back()), discontinuities, silentBlocks,
                playerGaps);
        }
        if (holder > 0)
            std::printf(" session process %.2f %%;", 100.0 * (cpuSecondsOf(holder) - holderStart) / seconds);
        for (const auto& [name, pid] : watched) {
            std::printf(" %s %.2f %%", name.c_str(), 100.0 * (cpuSecondsOf(pid) - daemonStart[name]) / seconds);
        }
        std::printf("\n");
        std::fflush(stdout);
        probe.detach();
        if (holder > 0) {
            kill(holder, SIGTERM);
            waitpid(holder, nullptr, 0);
            std::this_thread::sleep_for(1s);
        }
    }
    playing = false;
    pclose(player);
    writer.join();
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "kelvane_pipewire_graph_drift: %s\n", error.what());
    return 1;
}
