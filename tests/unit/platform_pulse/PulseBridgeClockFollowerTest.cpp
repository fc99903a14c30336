#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "platform/linux/PulseBridgeClockFollower.h"

namespace kelvane::platform {
namespace {

constexpr double kNominal = 48000.0;  // Hz

// A bridge between two clocks: the tap delivers 512-frame fragments on its
// clock (each late by up to a few ms of scheduling), the device renders
// 480-frame chunks on its own and takes the tap's frames at the speed the
// follower answers (resampled), and
// the server hands back what was taken in whole 512-frame requests, so the
// fill the follower sees (written less handed back) wanders by a request as
// the two timers' phases slide. Playback starts with the prebuffer queued,
// after a start-up burst of a few fragments at once.
class TwoClocks {
public:
    struct Run {
        // The device's clock against the tap's, in ppm, at a time in seconds.
        std::function<double(double)> deviceFastPpm;
        double seconds = 600.0;
        double lateMicroseconds = 4000.0;  // scheduling delay of a delivery, at most
        int burstFragments = 2;
    };

    explicit TwoClocks(Run run) : run_(std::move(run)) {}

    void play(PulseBridgeClockFollower& follower, const std::function<void(double, double)>& sample) {
        std::mt19937 random(1234);
        std::uniform_real_distribution<double> late(0.0, run_.lateMicroseconds / 1e6);
        const double fragmentSeconds = kFragment / kNominal;
        double delivery = late(random), nextRender = 0.0;
        unsigned delivered = 0;
        int burst = run_.burstFragments;
        double speed = follower.speed();
        while (true) {
            const double t = std::min(delivery, nextRender);
            if (t > run_.seconds) break;
            if (nextRender <= delivery) {
                nextRender += kChunk / (kNominal * (1.0 + run_.deviceFastPpm(nextRender) * 1e-6));
                if (!playing_) continue;
                const double wanted = kChunk * speed;
                if (written_ - taken_ < wanted) {
                    ++underflows_;
                    taken_ = written_;
                    playing_ = false;  // waits for the prebuffer again
                } else {
                    taken_ += wanted;
                }
                while (taken_ - handedBack_ >= kFragment) handedBack_ += kFragment;
                continue;
            }
            do {
                const double fill = (written_ - handedBack_) * 1e6 / kNominal;
                speed = follower.observe(static_cast<std::uint64_t>(delivery * 1e6), fill);
                if (written_ - handedBack_ + kFragment <= kCeiling) written_ += kFragment;
                if (!playing_ && written_ - taken_ >= kPrebuffer) playing_ = true;
                sample(delivery, (written_ - taken_) * 1e6 / kNominal);
            } while (burst-- > 0);
            ++delivered;
            delivery = delivered * fragmentSeconds + late(random);
        }
    }

    unsigned underflows() const { return underflows_; }

private:
    static constexpr double kFragment = 512.0;
    static constexpr double kChunk = 480.0;
    static constexpr double kPrebuffer = 1200.0;  // 25 ms
    static constexpr double kCeiling = 2160.0;    // 45 ms

    Run run_;
    double written_ = 0.0, taken_ = 0.0, handedBack_ = 0.0;  // of our frames
    bool playing_ = false;
    unsigned underflows_ = 0;
};

PulseBridgeClockFollower::Settings bridgeSettings() {
    PulseBridgeClockFollower::Settings settings;
    settings.highestTargetMicroseconds = 35'000.0;
    settings.lowestTargetMicroseconds = 5'000.0;
    return settings;
}

double spells(double seconds) {
    // Nominal, then 100 ppm fast, 100 ppm slow and fast again, 40 s each, and so on.
    static constexpr double speeds[] = {0.0, 100.0, -100.0, 100.0, 30.0, -60.0};
    return speeds[static_cast<std::size_t>(seconds / 40.0) % std::size(speeds)];
}

struct ClockCase {
    const char* label;
    std::function<double(double)> deviceFastPpm;
    double lateMicroseconds;
};

// From minute one on, the queue (ten-second averages, so that a fragment's
// coming and going does not count) stays where it was, nothing runs dry, and
// the smoothed fill sits on the target: no dead band for the fill to wander
// across, no hunting between its edges.
TEST(PulseBridgeClockFollower, HoldsTheQueueAgainstADeviceOffTheTapsClock) {
    const ClockCase cases[] = {
        {"one clock", [](double) { return 0.0; }, 4000.0},
        {"device 100 ppm fast", [](double) { return 100.0; }, 4000.0},
        {"device 100 ppm slow", [](double) { return -100.0; }, 4000.0},
        {"device 130 ppm fast, deliveries late by up to 8 ms", [](double) { return 130.0; }, 8000.0},
        {"device changing speed in spells", spells, 4000.0},
        {"device 250 ppm fast from the third minute", [](double t) { return t < 120.0 ? 0.0 : 250.0; }, 4000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PulseBridgeClockFollower follower(bridgeSettings());
        TwoClocks clocks({c.deviceFastPpm, 600.0, c.lateMicroseconds});
        double second = 0.0, sum = 0.0;
        unsigned count = 0;
        double atMinuteOne = -1.0, departure = 0.0, offTarget = 0.0;
        clocks.play(follower, [&](double t, double queued) {
            if (t >= 60.0) offTarget = std::max(offTarget, std::fabs(follower.smoothedFill() - follower.target()));
            if (t < second + 10.0) {
                sum += queued;
                ++count;
                return;
            }
            const double average = sum / count;
            if (second >= 60.0) {
                if (atMinuteOne < 0.0) atMinuteOne = average;
                departure = std::max(departure, std::fabs(average - atMinuteOne));
            }
            second += 10.0;
            sum = queued;
            count = 1;
        });
        EXPECT_TRUE(follower.settled());
        EXPECT_EQ(clocks.underflows(), 0u);
        EXPECT_LT(departure, 1'500.0);
        EXPECT_LT(offTarget, 2'000.0);
    }
}

// Against a steady clock the integral converges on the true ratio, and the
// speed played stays near it, give or take what is left of the fill's wander
// after smoothing (well under the ratios real clocks differ by).
TEST(PulseBridgeClockFollower, EstimatesTheRatioOfTheClocks) {
    for (const double ppm : {0.0, 100.0, -100.0, 700.0}) {
        SCOPED_TRACE(ppm);
        PulseBridgeClockFollower follower(bridgeSettings());
        TwoClocks clocks({[ppm](double) { return ppm; }, 300.0, 4000.0, 2});
        double farthest = 0.0;
        const double truth = 1.0 / (1.0 + ppm * 1e-6);
        clocks.play(follower, [&](double t, double) {
            if (t >= 120.0) farthest = std::max(farthest, std::fabs(follower.speed() - truth));
        });
        EXPECT_NEAR(follower.ratio(), truth, 15e-6);
        EXPECT_LT(farthest, 170e-6);
    }
}

TEST(PulseBridgeClockFollower, TakesItsTargetOnlyOnceTheFillStopsFalling) {
    PulseBridgeClockFollower follower;
    // A fill that falls 5 ms a second for three seconds, then holds at 20 ms.
    for (std::uint64_t now = 0; now <= 6'000'000; now += 10'000) {
        const double seconds = static_cast<double>(now) / 1e6;
        const double fill = seconds < 3.0 ? 35'000.0 - 5'000.0 * seconds : 20'000.0;
        follower.observe(now, fill);
        if (seconds < 3.0) {
            EXPECT_FALSE(follower.settled()) << seconds;
            EXPECT_EQ(follower.speed(), 1.0) << seconds;
        }
    }
    ASSERT_TRUE(follower.settled());
    EXPECT_NEAR(follower.target(), 20'000.0, 1'000.0);
    EXPECT_NEAR(follower.speed(), 1.0, 1e-6);
}

struct BoundCase {
    const char* label;
    double fillMicroseconds;  // from ten seconds on, for twenty seconds
    double speedThen;
};

// A fill far off the target (a stall, a burst) moves the speed no further
// than its bound, and the integral does not wind up there: once the fill is
// back the speed is near 1, not held at the bound for as long as it was pinned.
TEST(PulseBridgeClockFollower, BoundsTheSpeedAndRecoversFromAFarError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const BoundCase cases[] = {
        {"far above: capped at +0.1 %", 400'000.0, 1.001},
        {"far below: capped at -0.1 %", -400'000.0, 0.999},
        {"unknown fill: left as it was", nan, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PulseBridgeClockFollower follower;
        for (std::uint64_t now = 0; now <= 30'000'000; now += 10'000) {
            follower.observe(now, now >= 10'000'000 ? c.fillMicroseconds : 20'000.0);
        }
        EXPECT_NEAR(follower.speed(), c.speedThen, 1e-9);
        // Fed the target again without the fill answering, only what was
        // integrated while the error came back within reach is left.
        for (std::uint64_t now = 30'000'000; now <= 70'000'000; now += 10'000) follower.observe(now, 20'000.0);
        EXPECT_NEAR(follower.speed(), 1.0, 170e-6);
    }
}

// After a pause the fill is found afresh, but the clocks still differ as
// they did: the estimate is played at once rather than none.
TEST(PulseBridgeClockFollower, KeepsTheRatioAcrossAPause) {
    PulseBridgeClockFollower follower(bridgeSettings());
    TwoClocks clocks({[](double) { return 100.0; }, 240.0, 4000.0, 2});
    clocks.play(follower, [](double, double) {});
    const double estimate = follower.ratio();
    ASSERT_LT(estimate, 1.0 - 50e-6);
    follower.resettle();
    EXPECT_FALSE(follower.settled());
    // Half a second of warm-up, two of settling: the estimate all along.
    for (std::uint64_t now = 600'000'000; now < 602'500'000; now += 10'000) {
        ASSERT_DOUBLE_EQ(follower.observe(now, 10'000.0), estimate) << now;
    }
}

}  // namespace
}  // namespace kelvane::platform
