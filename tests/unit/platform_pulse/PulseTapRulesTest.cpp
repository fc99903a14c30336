#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/linux/PulseAudioBridge.h"
#include "platform/linux/PulseAudioTaps.h"
#include "platform/linux/PulseBridgeDrift.h"
#include "platform/linux/PulseObjectIDs.h"
#include "platform/linux/PulseSinkInputRecord.h"
#include "platform/linux/PulseTapSinkSpec.h"

namespace kelvane::platform {
namespace {

struct RateCase {
    const char* label;
    double settled;
    double latency;
    std::uint32_t rate;
};

TEST(PulseNudgedRate, FollowsTheFillErrorBeyondTheDeadBandWithinBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RateCase cases[] = {
        {"on target", 20'000, 20'000, 48000},
        {"inside the dead band: nominal", 20'000, 20'900, 48000},
        {"4 ms late: faster by the 3 ms beyond the band", 20'000, 24'000, 48072},
        {"4 ms early: slower", 20'000, 16'000, 47928},
        {"far late: capped at +0.5 %", 20'000, 500'000, 48240},
        {"far early: capped at -0.5 %", 20'000, 0, 47760},
        {"unknown fill: nominal", 20'000, nan, 48000},
    };
    PulseBridgeDrift drift;
    drift.maximumDeviation = 0.005;
    drift.correctionSeconds = 2.0;
    drift.deadBandMicroseconds = 1000.0;
    for (const auto& c : cases) {
        EXPECT_EQ(pulseNudgedRate(drift, c.settled, c.latency), c.rate) << c.label;
    }
    drift.nominalRate = 44100;
    EXPECT_EQ(pulseNudgedRate(drift, 10'000, 14'000), 44166u);
}

struct FragmentCase {
    const char* label;
    long microseconds;
    std::uint32_t rate;
    std::uint32_t frames;
};

TEST(PulseFragmentFrames, TakesTheNearestPowerOfTwoFrames) {
    const FragmentCase cases[] = {
        {"10 ms at 48 kHz", 10'000, 48000, 512},
        {"10 ms at 44.1 kHz", 10'000, 44100, 512},
        {"5 ms at 48 kHz", 5'000, 48000, 256},
        {"20 ms at 48 kHz", 20'000, 48000, 1024},
        {"7.5 ms at 48 kHz: just under the mean of 256 and 512", 7'500, 48000, 256},
        {"7.6 ms at 48 kHz: just over it", 7'600, 48000, 512},
        {"none: the smallest", 0, 48000, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pulseFragmentFrames(std::chrono::microseconds(c.microseconds), c.rate), c.frames) << c.label;
    }
}

// A bridge simulated over ten minutes: the tap delivers 10 ms fragments on
// its clock, the device takes our frames at the playback rate on its own, and
// the fill the control sees wanders by whole requests as the timers' phases
// slide. The control must hold the fill near its target with the rate at the
// true ratio, and never move off the nominal rate when the clocks agree.
struct DriftCase {
    const char* label;
    double deviceClockPpm;   // device clock against the tap's
    double burstMicroseconds;  // queued at start beyond the steady fill
    double jitterMicroseconds;
};

TEST(PulseBridgeDriftControl, HoldsTheFillAtTheTrueClockRatio) {
    const DriftCase cases[] = {
        {"one clock", 0.0, 0.0, 2'500.0},
        {"one clock after a start-up burst that drains", 0.0, 15'000.0, 2'500.0},
        {"device 80 ppm fast", 80.0, 0.0, 2'500.0},
        {"device 120 ppm slow", -120.0, 0.0, 2'500.0},
        {"device 200 ppm fast after a burst", 200.0, 8'000.0, 2'500.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PulseBridgeDrift drift;
        drift.highestTargetMicroseconds = 35'000.0;
        PulseBridgeDriftControl control(drift);
        const double steady = 20'000.0;
        double queued = steady + c.burstMicroseconds;  // microseconds of our frames
        double burstLeft = c.burstMicroseconds;
        std::uint32_t rate = 48000;
        double fillAtMinuteOne = -1.0;
        double worstDeparture = 0.0;
        std::uint32_t lowest = UINT32_MAX, highest = 0;
        bool offNominal = false;
        std::uint64_t seed = 12345;
        for (std::uint64_t now = 0; now < 600'000'000; now += 10'000) {
            // 10 ms recorded; the device consumed 10 ms of its clock at our rate.
            queued += 10'000.0;
            queued -= 10'000.0 * (1.0 + c.deviceClockPpm * 1e-6) * rate / 48000.0;
            // The first burst is played off by the server over the first half second.
            if (burstLeft > 0.0 && now < 500'000) {
                const double take = std::min(burstLeft, c.burstMicroseconds / 50.0);
                queued -= take;
                burstLeft -= take;
            }
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            const double phase = static_cast<double>(seed >> 40) / static_cast<double>(1ull << 24);
            rate = control.observe(now, queued - c.jitterMicroseconds * phase);
            if (now >= 60'000'000) {
                if (fillAtMinuteOne < 0.0) fillAtMinuteOne = queued;
                worstDeparture = std::max(worstDeparture, std::fabs(queued - fillAtMinuteOne));
                lowest = std::min(lowest, rate);
                highest = std::max(highest, rate);
            }
            if (control.settled() && rate != 48000) offNominal = true;
        }
        EXPECT_TRUE(control.settled());
        EXPECT_LE(control.target(), 35'000.0);
        EXPECT_LT(worstDeparture, 3'000.0);
        const double truth = 48000.0 / (1.0 + c.deviceClockPpm * 1e-6);
        EXPECT_LT(std::fabs(lowest - truth) / truth, 100e-6) << lowest;
        EXPECT_LT(std::fabs(highest - truth) / truth, 100e-6) << highest;
        if (c.deviceClockPpm == 0.0) {
            EXPECT_FALSE(offNominal);
        }
        EXPECT_GT(queued, 0.0);
    }
}

TEST(PulseBridgeDriftControl, TakesItsTargetOnlyOnceTheFillStopsFalling) {
    PulseBridgeDriftControl control;
    // A fill that falls 5 ms a second for three seconds, then holds at 20 ms.
    for (std::uint64_t now = 0; now <= 6'000'000; now += 10'000) {
        const double seconds = static_cast<double>(now) / 1e6;
        const double fill = seconds < 3.0 ? 35'000.0 - 5'000.0 * seconds : 20'000.0;
        control.observe(now, fill);
        if (seconds < 3.0) {
            EXPECT_FALSE(control.settled()) << seconds;
        }
    }
    ASSERT_TRUE(control.settled());
    EXPECT_NEAR(control.target(), 20'000.0, 1'000.0);
    EXPECT_EQ(control.rate(), 48000u);
}

struct StepCase {
    const char* label;
    double stepMicroseconds;
    double stepSeconds;
    bool corrects;
};

// The fill steps away from the target a while after settling, and back.
TEST(PulseBridgeDriftControl, CorrectsOnlyAnErrorThatLasts) {
    const StepCase cases[] = {
        {"a step inside the dead band", 3'000.0, 60.0, false},
        {"a step beyond it that comes back within seconds", 8'000.0, 4.0, false},
        {"a step beyond it that stays: faster", 8'000.0, 60.0, true},
        {"a fall beyond it that stays: slower", -8'000.0, 60.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PulseBridgeDriftControl control;
        bool offNominal = false;
        std::uint32_t last = 48000;
        for (std::uint64_t now = 0; now <= 90'000'000; now += 10'000) {
            const double seconds = static_cast<double>(now) / 1e6;
            const bool stepped = seconds >= 10.0 && seconds < 10.0 + c.stepSeconds;
            last = control.observe(now, 20'000.0 + (stepped ? c.stepMicroseconds : 0.0));
            if (seconds < 10.0) {
                ASSERT_EQ(last, 48000u);
            }
            if (last != 48000) {
                offNominal = true;
                EXPECT_EQ(last > 48000, c.stepMicroseconds > 0.0) << seconds;
            }
        }
        EXPECT_TRUE(control.settled());
        EXPECT_EQ(offNominal, c.corrects);
        EXPECT_EQ(last, 48000u);
    }
}
struct FollowCase {
    const char* label;
    PulseSinkInputRecord stream;
    bool follows;
};

TEST(PulseStreamFollowsTap, TakesEveryStreamOfTheDeviceButOursAndTheExcluded) {
    constexpr std::uint32_t device = 4;
    constexpr std::uint32_t self = 100;
    const std::vector<std::uint32_t> excluded = {200};
    const FollowCase cases[] = {
        {"another process on the device", {1, device, 300u}, true},
        {"a stream that names no process", {2, device, std::nullopt}, true},
        {"our own stream", {3, device, self}, false},
        {"an excluded process", {4, device, 200u}, false},
        {"on another sink", {5, device + 1, 300u}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pulseStreamFollowsTap(c.stream, device, self, excluded), c.follows) << c.label;
    }
}

struct ProcessIDCase {
    const char* text;
    std::optional<std::uint32_t> id;
};

TEST(PulseProcessIDFromText, ReadsPlainDecimalWithin32Bits) {
    const ProcessIDCase cases[] = {
        {"4242", 4242u},       {"0", 0u},           {"4294967295", 0xFFFF'FFFFu}, {"4294967296", std::nullopt},
        {"", std::nullopt},    {"-1", std::nullopt}, {"12a", std::nullopt},       {" 12", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pulseProcessIDFromText(c.text), c.id) << c.text;
    EXPECT_EQ(pulseProcessIDFromText(nullptr), std::nullopt);
}

TEST(PulseObjectRanges, NumberAnObjectWithinItsRangeOnly) {
    EXPECT_EQ(pulseRangeID(kPulseTapIDBase, 1), kPulseTapIDBase + 1);
    EXPECT_EQ(pulseRangeID(kPulseTapIDBase, 0), kAudioObjectUnknown);
    EXPECT_EQ(pulseRangeID(kPulseTapIDBase, kPulseObjectRangeSize), kAudioObjectUnknown);
    EXPECT_EQ(pulseRangeNumber(kPulseProcessObjectIDBase, kPulseProcessObjectIDBase + 4242), 4242u);
    EXPECT_EQ(pulseRangeNumber(kPulseTapIDBase, kPulseTapIDBase), std::nullopt);
    EXPECT_EQ(pulseRangeNumber(kPulseTapIDBase, kPulseAggregateIDBase + 1), std::nullopt);
    EXPECT_EQ(pulseRangeNumber(kPulseAggregateIDBase, kPulseTapIDBase + 1), std::nullopt);
    EXPECT_EQ(pulseRangeNumber(kPulseTapIDBase, kPulseDeviceIDBase + 3), std::nullopt);
}

}  // namespace
}  // namespace kelvane::platform

namespace kelvane::platform {
namespace {

TEST(PulseTapSinkDescription, NamesTheDeviceItStandsFor) {
    struct Case {
        const char* deviceDescription;
        const char* expected;
    };
    for (const Case& c : {Case{"DELL U2720Q", "DELL U2720Q (Kelvane)"},
                          Case{R"(Studio "A" \ 2)", R"(Studio "A" \ 2 (Kelvane))"},
                          Case{"", "Kelvane Software Volume"}, Case{"  ", "Kelvane Software Volume"}}) {
        EXPECT_EQ(pulseTapSinkDescription(c.deviceDescription, "Kelvane Software Volume"), c.expected)
            << c.deviceDescription;
    }
}

TEST(PulseTapSinkArguments, QuoteEveryValueForTheServerThatReadsThem) {
    struct Case {
        const char* label;
        bool serverKeepsEscapes;
        const char* description;
        const char* expectedProperty;  // as it appears inside the argument
    };
    const Case cases[] = {
        {"plain", false, "Kelvane Software Volume", R"(device.description="Kelvane Software Volume")"},
        {"plain, literal server", true, "Kelvane Software Volume", R"(device.description="Kelvane Software Volume")"},
        {"escaped", false, R"(a "b" c\d)", R"(device.description="a \"b\" c\\d")"},
        {"look-alikes where escapes would stay", true, R"(a "b" it's c\d)",
         "device.description=\"a \xEF\xBC\x82" "b\xEF\xBC\x82 it\xEF\xBC\x87s c\xEF\xBC\xBC" "d\""},
    };
    for (const auto& c : cases) {
        PulseTapSinkSpec spec;
        spec.sinkName = "kelvane_tap_1_1";
        spec.description = c.description;
        spec.tappedSinkName = "hdmi";
        spec.ownerProcessID = 42;
        spec.serverKeepsEscapes = c.serverKeepsEscapes;
        const std::string arguments = pulseTapSinkModuleArguments(spec);
        EXPECT_NE(arguments.find(c.expectedProperty), std::string::npos) << c.label << ": " << arguments;
        if (c.serverKeepsEscapes) {
            EXPECT_EQ(arguments.find('\\'), std::string::npos) << c.label;
        }
    }
    EXPECT_TRUE(pulseNeedsNoEscape("alsa_output.pci-0000_00_1f.3.hdmi-stereo"));
    EXPECT_FALSE(pulseNeedsNoEscape("it's"));
    EXPECT_FALSE(pulseNeedsNoEscape(R"(a\b)"));
}

}  // namespace
}  // namespace kelvane::platform
