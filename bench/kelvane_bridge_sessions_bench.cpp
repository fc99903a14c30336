// Fragments fresh bridge sessions lose on the private daemon (KELVANE_SOUND_SERVER
// picks the server): a tone moved onto the tap as it is made, or a new stream
// joining a running bridge. Counters per session; one iteration is ten sessions.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <iostream>

#include "fixtures/FreshBridgeSession.h"
#include "fixtures/PrivatePulseServer.h"
#include "platform/linux/PulseAudioTaps.h"

namespace {

using kelvane::testing::BridgeLosses;
using kelvane::testing::PrivatePulseServer;

void freshSessions(benchmark::State& state) {
    const bool toneFirst = state.range(0) == 0;
    constexpr int kSessions = 10;
    PrivatePulseServer server;
    // As the program's audio connection: a slow reply does not drop the bridge.
    kelvane::platform::PulseAudioConnection::Timing timing;
    timing.dropOnTimeout = false;
    kelvane::platform::PulseAudioConnection connection("Kelvane bridge sessions", timing);
    kelvane::platform::PulseAudioTaps taps(connection, static_cast<std::uint32_t>(getpid()));
    BridgeLosses warmUp, steady;
    int silent = 0;
    int sessions = 0;
    for (auto _ : state) {
        for (int session = 0; session < kSessions; ++session, ++sessions) {
            const auto losses = kelvane::testing::runFreshBridgeSession(server, connection, taps,
                                                                        PrivatePulseServer::kDisplayPortMonitor,
                                                                        toneFirst, std::chrono::seconds(3));
            warmUp += losses.warmUp;
            steady += losses.steady;
            silent += losses.heard ? 0 : 1;
        }
    }
    std::cout << (toneFirst ? "stream moved as the tap is made" : "new stream joining a running bridge") << ", "
              << sessions << " sessions of 3 s: first second " << warmUp << "; after it " << steady
              << "; sessions never heard " << silent << "\n";
    const auto perSession = [&](std::uint32_t count) {
        return benchmark::Counter(static_cast<double>(count) / static_cast<double>(sessions));
    };
    state.counters["warmup_dropped_frames"] = perSession(warmUp.dropped);
    state.counters["warmup_missing_frames"] = perSession(warmUp.missing);
    state.counters["warmup_underflows"] = perSession(warmUp.underflows);
    state.counters["warmup_gaps_heard"] = perSession(warmUp.gapsHeard);
    state.counters["steady_dropped_frames"] = perSession(steady.dropped);
    state.counters["steady_missing_frames"] = perSession(steady.missing);
    state.counters["steady_underflows"] = perSession(steady.underflows);
    state.counters["steady_gaps_heard"] = perSession(steady.gapsHeard);
}
BENCHMARK(freshSessions)->ArgName("joining")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
