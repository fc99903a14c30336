#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "platform/linux/PulseRateDither.h"

namespace kelvane::platform {
namespace {

struct DitherCase {
    const char* label;
    double wanted;
    double averageWithin;  // Hz, of the rate averaged over the run
    unsigned mostChanges;  // over 60 s in 10 ms steps
};

// A fractional rate held for a minute: the whole rates played are its
// neighbours and average out to it, the frames played off it never pass the
// hold (plus a step's worth), and the rate changes only as often as the fraction needs.
TEST(PulseRateDither, AveragesOutAFractionalRate) {
    const DitherCase cases[] = {
        {"a whole rate: never changes", 48000.0, 1e-9, 0},
        {"a half: alternates every few seconds", 48000.5, 0.05, 40},
        {"a tenth above a whole rate", 47995.1, 0.05, 20},
        {"nine tenths", 48003.9, 0.05, 20},
        {"far from the nominal one: taken up at once", 48210.25, 0.05, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PulseRateDither dither(48000, 1.0);
        double played = 0.0, worst = 0.0;
        unsigned changes = 0;
        std::uint32_t last = dither.rate();
        bool first = true;
        for (int step = 0; step < 6000; ++step) {
            const std::uint32_t rate = dither.next(c.wanted, 0.01);
            if (!first && rate != last) ++changes;
            first = false;
            last = rate;
            played += rate * 0.01;
            worst = std::max(worst, std::fabs(dither.behindFrames()));
            EXPECT_LE(std::fabs(static_cast<double>(rate) - c.wanted), 1.0) << step;
        }
        EXPECT_NEAR(played / 60.0, c.wanted, c.averageWithin);
        EXPECT_LE(worst, 1.0 + 0.02);
        EXPECT_LE(changes, c.mostChanges);
    }
}

TEST(PulseRateDither, IgnoresWhatIsNoRate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {{nan, 0.01},     {infinity, 0.01}, {0.0, 0.01},
                                               {-48000.0, 0.01}, {48100.0, nan},   {48100.0, -1.0}};
    for (const auto& [wanted, seconds] : cases) {
        PulseRateDither dither(44100, 1.0);
        EXPECT_EQ(dither.next(wanted, seconds), 44100u) << wanted << " over " << seconds;
        EXPECT_EQ(dither.behindFrames(), 0.0);
    }
}

}  // namespace
}  // namespace kelvane::platform
