// One refresh's worth of control path reads against a private PulseAudio
// daemon: the default output device described in full, then its volume read
// (from the sound server's table, no round trip).

#include <benchmark/benchmark.h>

#include "adapters/OutputDeviceProvider.h"
#include "adapters/DeviceVolumeController.h"
#include "fixtures/PrivatePulseServer.h"
#include "platform/linux/PulseSoundServer.h"

namespace {

void describeDefaultDeviceAndReadVolume(benchmark::State& state) {
    kelvane::testing::PrivatePulseServer server;
    server.setDefaultSink(kelvane::testing::PrivatePulseServer::kBuiltInSpeakers);
    kelvane::platform::PulseSoundServer sound;
    (void)sound.settle();
    kelvane::OutputDeviceProvider provider(sound);
    kelvane::DeviceVolumeController controller(sound);
    for (auto _ : state) {
        const auto device = provider.defaultOutputDevice();
        if (!device) {
            state.SkipWithError("no default output device");
            break;
        }
        benchmark::DoNotOptimize(controller.readVolume(*device));
    }
}
BENCHMARK(describeDefaultDeviceAndReadVolume)->Unit(benchmark::kMicrosecond);

}  // namespace
