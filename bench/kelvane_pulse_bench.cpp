// One refresh's worth of audio layer traffic against a private PulseAudio
// daemon: the default output device described in full, then its volume read.

#include <benchmark/benchmark.h>

#include "adapters/OutputDeviceProvider.h"
#include "adapters/DeviceVolumeController.h"
#include "fixtures/PrivatePulseServer.h"
#include "platform/linux/PulseAudioHardware.h"

namespace {

void describeDefaultDeviceAndReadVolume(benchmark::State& state) {
    kelvane::testing::PrivatePulseServer server;
    server.setDefaultSink(kelvane::testing::PrivatePulseServer::kBuiltInSpeakers);
    kelvane::platform::PulseAudioHardware hardware;
    kelvane::OutputDeviceProvider provider(hardware);
    kelvane::DeviceVolumeController controller(hardware);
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
