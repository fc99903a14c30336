#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <csignal>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>

#include "adapters/OutputDeviceProvider.h"
#include "platform/linux/PulseSoundServer.h"
#include "adapters/TapSoftwareVolumeController.h"
#include "fixtures/ControllerOnPulse.h"
#include "fixtures/PrivatePulseServer.h"
#include "fixtures/ScopedAudioHardware.h"
#include "native/KVBiquadCoefficients.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr double sampleRate = 48000.0;

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// The magnitude of a biquad at a frequency.
double magnitude(const KVBiquadCoefficients& c, double frequencyHz) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequencyHz / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> numerator =
        static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 + static_cast<double>(c.b2) * z2;
    const std::complex<double> denominator = 1.0 + static_cast<double>(c.a1) * z1 + static_cast<double>(c.a2) * z2;
    return std::abs(numerator / denominator);
}

class SoftwareVolumeOnPulse : public ::testing::Test {
protected:
    SoftwareVolumeOnPulse() {
        server.setChangeObserver([this] { (void)sound.settle(); });
    }
    ~SoftwareVolumeOnPulse() override { server.setChangeObserver({}); }

    static constexpr const char* hdmiSink = PrivatePulseServer::kHdmiMonitor;

    AudioOutputDevice hdmi() {
        server.setDefaultSink(hdmiSink);
        auto device = provider.defaultOutputDevice();
        if (!device) throw std::runtime_error("no default output device");
        return *device;
    }

    // RMS at the HDMI sink's monitor while the tone plays there, measured
    // once the tap has taken the stream: its first milliseconds may reach the
    // device directly before that.
    double steadyRms(const Tone& tone) {
        Tone held = tone;
        held.seconds = 3.0;
        auto player = server.startTone(hdmiSink, held);
        EXPECT_TRUE(onlyTheBridgePlaysOnTheDevice());
        const double rms = recordedRms(600ms);
        player->stop(SIGTERM);
        return rms;
    }

    // Waits until the tap has taken every stream the device played, so the
    // device plays the session's output only; then as long as these tests
    // always let the bridge's start and the device's buffer play out before
    // measuring (a shorter pause read the 60 Hz tone 0.5 dB low on a loaded
    // machine).
    bool onlyTheBridgePlaysOnTheDevice() {
        // The bridge plays to the device as a stream; on PipeWire's graph a
        // filter node feeds it through links, and no stream is left there.
        const std::size_t ours =
            hardware.softwarePath() == platform::PulseAudioHardware::SoftwarePath::pipeWireGraph ? 0 : 1;
        const bool moved = pollUntil([&] { return streamsOn(hdmiSink) == ours; });
        std::this_thread::sleep_for(400ms);
        return moved;
    }

    // RMS of the loudest 50 ms of what reaches the HDMI sink's monitor in the next `duration`.
    double recordedRms(std::chrono::milliseconds duration) {
        const auto samples = server.recordMonitor(
            hdmiSink, [&] { std::this_thread::sleep_for(duration); }, 0ms);
        return loudestWindowRms(samples, kLevelWindow);
    }
    // The same for two tones that beat: the median 50 ms (Tone.h says why).
    double recordedRmsOfTwoTones(std::chrono::milliseconds duration) {
        const auto samples = server.recordMonitor(
            hdmiSink, [&] { std::this_thread::sleep_for(duration); }, 0ms);
        return medianWindowRms(samples, kLevelWindow);
    }

    // Streams on the sink: the sink column of `pactl list short sink-inputs`.
    std::size_t streamsOn(const std::string& sink) {
        const std::string index = std::to_string(server.sinkIndex(sink));
        const std::string listing = server.pactl({"list", "short", "sink-inputs"});
        std::size_t count = 0;
        std::size_t at = 0;
        while (at < listing.size()) {
            const std::size_t end = listing.find('\n', at);
            const std::string line = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos) {
                const std::size_t next = line.find('\t', tab + 1);
                if (line.substr(tab + 1, next - tab - 1) == index) ++count;
            }
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return count;
    }

    bool tapSinkExists() {
        return server.pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
    }

    PrivatePulseServer server;
    platform::PulseAudioHardware hardware;
    test::ScopedAudioHardware installed{hardware};
    platform::PulseSoundServer sound;
    OutputDeviceProvider provider{sound};
    TapSoftwareVolumeController controller;
};

TEST_F(SoftwareVolumeOnPulse, GainScalesTheAmplitudeAndMuteSilences) {
    const AudioOutputDevice device = hdmi();
    const Tone tone{.frequencyHz = 1000.0, .seconds = 1.0, .amplitude = 0.5};
    const double unprocessed = tone.amplitude / std::sqrt(2.0);

    controller.setVolume(VolumeSnapshot(0.5, false), device);
    const double half = steadyRms(tone) / unprocessed;
    EXPECT_NEAR(half, 0.5, 0.015);

    controller.setVolume(VolumeSnapshot(0.5, true), device);
    const double muted = steadyRms(tone);
    EXPECT_LT(muted, 1e-4);

    // Unmuting goes back to the level the muted snapshot kept.
    controller.setVolume(VolumeSnapshot(0.5, false), device);
    EXPECT_NEAR(steadyRms(tone) / unprocessed, 0.5, 0.015);
    std::printf("gain 0.5: %.5f of the input; muted: RMS %.2g\n", half, muted);
}

TEST_F(SoftwareVolumeOnPulse, BandBoostRaisesItsFrequencyByTheDesignedAmount) {
    const AudioOutputDevice device = hdmi();
    controller.setVolume(VolumeSnapshot(0.5, false), device);
    const Tone mid{.frequencyHz = 1000.0, .seconds = 1.0, .amplitude = 0.2};
    const Tone low{.frequencyHz = 60.0, .seconds = 1.0, .amplitude = 0.2};
    const double flat = decibels(steadyRms(mid) / steadyRms(low));

    const EQProfile boosted = EQProfile::defaultProfile().settingEnabled(true).settingBand(2, 12.0);
    ASSERT_EQ(boosted.bands[2].frequencyHz, 1000.0);
    controller.setEQProfile(boosted, device);
    const double measured = decibels(steadyRms(mid) / steadyRms(low));

    const KVBiquadCoefficients band = KVDesignPeakingBand(static_cast<float>(sampleRate), 1000.0f, 12.0f);
    const double designed = decibels(magnitude(band, 1000.0) / magnitude(band, 60.0));
    EXPECT_GT(designed, 11.0);
    // The design's precision is the unit tests' business; here the band is heard,
    // within what a lost fragment in the loudest stretch can take.
    EXPECT_NEAR(flat, 0.0, 0.5);
    EXPECT_NEAR(measured, designed, 1.0);
    std::printf("1 kHz against 60 Hz: flat %+.3f dB, boosted %+.3f dB, designed %+.3f dB\n", flat, measured,
                designed);
}

TEST_F(SoftwareVolumeOnPulse, StreamsPlayingBeforeAndStartedDuringASessionAreProcessed) {
    const AudioOutputDevice device = hdmi();
    const Tone tone{.frequencyHz = 440.0, .seconds = 4.0, .amplitude = 0.5};
    const double unprocessed = tone.amplitude / std::sqrt(2.0);

    // Already playing when the session starts.
    auto player = server.startTone(hdmiSink, tone);
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(recordedRms(400ms) / unprocessed, 1.0, 0.03);
    controller.setVolume(VolumeSnapshot(0.5, false), device);
    EXPECT_TRUE(onlyTheBridgePlaysOnTheDevice());
    EXPECT_NEAR(recordedRms(600ms) / unprocessed, 0.5, 0.015);
    player->stop(SIGTERM);

    // Started while it runs.
    EXPECT_NEAR(steadyRms(tone) / unprocessed, 0.5, 0.015);
}

TEST_F(SoftwareVolumeOnPulse, StopAllPutsEveryStreamBackOnTheDevice) {
    const AudioOutputDevice device = hdmi();
    // Two tones of different pitch: over the measuring window their powers add.
    const Tone a{.frequencyHz = 440.0, .seconds = 6.0, .amplitude = 0.3};
    const Tone b{.frequencyHz = 660.0, .seconds = 6.0, .amplitude = 0.3};
    const double both = a.amplitude;  // RMS of the two together, unprocessed
    auto first = server.startTone(hdmiSink, a);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(streamsOn(hdmiSink), 1u);

    controller.setVolume(VolumeSnapshot(0.25, false), device);
    auto second = server.startTone(hdmiSink, b);  // started on the device, taken by the tap
    EXPECT_TRUE(tapSinkExists());
    // The device plays the session's output only.
    EXPECT_TRUE(onlyTheBridgePlaysOnTheDevice());
    EXPECT_NEAR(recordedRmsOfTwoTones(400ms) / both, 0.25, 0.0075);

    controller.stopAll();
    EXPECT_FALSE(tapSinkExists());
    EXPECT_EQ(streamsOn(hdmiSink), 2u);
    // Both play directly again, unscaled: one alone would read 0.71, still scaled 0.25.
    std::this_thread::sleep_for(200ms);
    EXPECT_NEAR(recordedRmsOfTwoTones(400ms) / both, 1.0, 0.1);
    first->stop(SIGTERM);
    second->stop(SIGTERM);
}

}  // namespace
}  // namespace kelvane::testing
