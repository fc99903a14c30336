/*
 * Runs the audio callback on the fake hardware's thread while the test thread keeps changing the
 * session's gain and equalizer and reading its meters. The session is the state both sides share.
 * Device, callback and start come first, then the continuous IO; the output samples are read only
 * after IO has been stopped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "native/KVSoftwareVolumeIOProc.h"
#include "native/KVSoftwareVolumeSession.h"
#include "platform/fake/FakeAudioHardware.h"
#include "unit/native/TestBuffers.h"
#include "unit/native/TestSession.h"

namespace kelvane::test {
namespace {

// The fake's IO thread runs the callback back to back while this thread
// changes gain and equalizer and polls the meters, as the control side does.
// Run under ThreadSanitizer this shows every shared field is accessed safely.
TEST(SoftwareVolumeConcurrency, ControlSideRunsWhileTheCallbackDoes) {
    platform::FakeAudioHardware hardware;
    auto session = makeSession({KVSampleFormat::float32, 2, false, 48000.0, 0.5f});
    platform::AudioObjectID device = 0;
    ASSERT_EQ(hardware.createAggregateDevice({}, &device), 0);
    platform::AudioDeviceIOProcID procID = nullptr;
    ASSERT_EQ(hardware.createIOProcID(device, &KVSoftwareVolumeIOProc, session.get(), &procID), 0);
    ASSERT_EQ(hardware.startDevice(device, procID), 0);

    // Interleaved stereo, 512 frames. The left samples reach up to 1.2, beyond full scale, so the
    // limiter has work to do.
    std::vector<float> loud(1024);
    for (std::size_t j = 0; j < loud.size(); ++j)
        loud[j] = (j % 2 == 0 ? 1.2f : -0.9f) * std::sin(static_cast<float>(j));
    auto input = TestBuffers::of<float>({loud}, 2);
    TestBuffers output({4096}, 2);
    hardware.startContinuousIO(device, input.list(), output.list());

    KVSoftwareEQProfile profiles[2] = {flatProfile(true, 3.0f), flatProfile(false, 0.0f)};
    // Gives the five bands 12, 6, 0, -6 and -12 dB.
    for (std::uint32_t k = 0; k < 5; ++k) profiles[0].bands[k].gainDB = 12.0f - 6.0f * static_cast<float>(k);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    int iteration = 0;
    // Goes on until both are met: 300 ms have passed and 200 callbacks have run, so a slow machine
    // still gets enough overlap.
    while (std::chrono::steady_clock::now() < deadline || hardware.ioCallbacksRun() < 200) {
        // The gain repeats every five rounds and the profile every two, so ten rounds go through
        // each pairing.
        KVSoftwareVolumeSessionSetGain(session.get(), static_cast<float>(iteration % 5) * 0.25f);
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profiles[iteration % 2]);
        KVSoftwareLevels levels{};
        KVSoftwareVolumeSessionReadLevels(session.get(), &levels);
        for (float level : {levels.levelL, levels.levelR, levels.peakL, levels.peakR}) {
            ASSERT_TRUE(level >= 0.0f && level <= 1.0f) << level;
        }
        ++iteration;
    }

    ASSERT_EQ(hardware.stopDevice(device, procID), 0);
    hardware.stopContinuousIO();
    ASSERT_EQ(hardware.destroyIOProcID(device, procID), 0);
    EXPECT_GE(hardware.ioCallbacksRun(), 200u);
    for (float y : output.samples<float>(0)) ASSERT_TRUE(std::isfinite(y) && std::fabs(y) <= 1.0f) << y;
}

}  // namespace
}  // namespace kelvane::test
