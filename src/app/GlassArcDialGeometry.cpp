/*
 * Converts volume percents to angles and points on a round dial, and pointer positions back to
 * percents, with no drawing or input of its own. Percents are spread evenly over the sweep, 2.7
 * degrees each on the default dial, and percentAt reverses handleAngle, so both must use the same
 * start and sweep. The free functions derive the arc style, the readout and the accessibility step
 * from the volume and the dial's state.
 */
#include "app/GlassArcDialGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "messages/MessageTable.h"

namespace kelvane {

namespace {

constexpr double degrees = 180.0 / std::numbers::pi;
constexpr int tickCount = 11;

GlassPoint onRay(double centre, double angleDeg, double distance) {
    const double radians = angleDeg / degrees;
    return {centre + distance * std::cos(radians), centre + distance * std::sin(radians)};
}

}  // namespace

double GlassArcDialGeometry::radius() const noexcept { return (size - stroke) / 2.0; }

// Only the direction from the centre counts, not the distance. Straight up is -90 degrees: minus
// 135 gives -225, plus 360 gives 135, which is 50 percent. One added turn is enough as long as the
// start angle lies within -180 to 180.
std::int64_t GlassArcDialGeometry::percentAt(double x, double y) const noexcept {
    const double centre = size / 2.0;
    const double angle = std::atan2(y - centre, x - centre) * degrees;
    double rel = angle - startAngleDeg;
    if (rel < 0.0) rel += 360.0;
    if (rel > sweepDeg) {
        // The default gap runs from 270 to 360 with its middle at 315: 300 snaps to 100 percent
        // and 340 to 0. Straight down is exactly 315 and gives 0.
        rel = rel < (sweepDeg + 360.0) / 2.0 ? sweepDeg : 0.0;
    }
    const double percent = std::round(rel / sweepDeg * 100.0);
    if (!(percent > 0.0)) return 0;  // also a NaN from a degenerate dial
    return static_cast<std::int64_t>(std::min(percent, 100.0));
}

std::optional<std::int64_t> GlassArcDialGeometry::dragTarget(double x, double y, std::int64_t current,
                                                             bool controllable) const noexcept {
    if (!controllable) return std::nullopt;
    const std::int64_t percent = percentAt(x, y);
    if (percent == current) return std::nullopt;
    return percent;
}

// Volumes above 100 draw the full sweep. Keep the condition equal to the first one in
// progressStyle, since the canvas relies on the two agreeing.
std::optional<double> GlassArcDialGeometry::progressSweep(std::int64_t volume, bool muted) const noexcept {
    if (muted || volume < 1) return std::nullopt;
    return sweepDeg * static_cast<double>(std::min<std::int64_t>(volume, 100)) / 100.0;
}

// 0 gives 135 degrees, 50 gives 270 (the top) and 100 gives 405, which is not wrapped because sine
// and cosine do not need it.
double GlassArcDialGeometry::handleAngle(std::int64_t volume) const noexcept {
    const auto v = static_cast<double>(std::clamp<std::int64_t>(volume, 0, 100));
    return startAngleDeg + sweepDeg * v / 100.0;
}

GlassPoint GlassArcDialGeometry::handleCenter(std::int64_t volume) const noexcept {
    return onRay(size / 2.0, handleAngle(volume), radius());
}

// By default the track's inner edge is at radius 73, so ticks run from 67 to 62. Dividing by
// tickCount - 1 puts the last tick on the end of the sweep, with 27 degrees, or 10 percent,
// between neighbours.
std::vector<GlassTick> GlassArcDialGeometry::ticks() const {
    const double innerEdge = radius() - stroke / 2.0;
    std::vector<GlassTick> result;
    result.reserve(tickCount);
    for (int i = 0; i < tickCount; ++i) {
        const double angle = startAngleDeg + sweepDeg * i / (tickCount - 1);
        result.push_back(
            {onRay(size / 2.0, angle, innerEdge - 6.0), onRay(size / 2.0, angle, innerEdge - 11.0), i % 5 == 0});
    }
    return result;
}

GlassArcDialGeometry panelDialGeometry() noexcept { return {}; }

GlassDialProgressStyle progressStyle(std::int64_t volume, bool muted, bool enabled, bool hardware) noexcept {
    if (muted || volume < 1) return GlassDialProgressStyle::none;
    if (!enabled) return GlassDialProgressStyle::dimmed;
    return hardware ? GlassDialProgressStyle::hardwareGradient : GlassDialProgressStyle::dialGradient;
}

bool usesHardwareColours(GlassDialModeKind modeKind, bool ddcAvailable) noexcept {
    return modeKind == GlassDialModeKind::hardware && ddcAvailable;
}

std::optional<std::int64_t> accessibilityAdjustment(std::int64_t volume, bool increment, bool controllable) noexcept {
    if (!controllable) return std::nullopt;
    // Limiting first keeps the step from overflowing on extreme volumes. It cannot alter the
    // result, as anything beyond -10 or 110 still ends at 0 or 100 after a step of 2.
    const std::int64_t from = std::clamp<std::int64_t>(volume, -10, 110);
    return std::clamp<std::int64_t>(increment ? from + 2 : from - 2, 0, 100);
}

std::string accessibilityValue(std::int64_t volume) {
    return formatMessage(MessageID::dialAccessibilityValue, {std::to_string(volume)});
}

// Muting replaces the number and its percent sign, while the caption depends only on enabled.
GlassCenterReadoutText centerReadout(std::int64_t volume, bool muted, bool enabled) {
    GlassCenterReadoutText text;
    text.value = muted ? messageText(MessageID::dialMuteReadout) : std::to_string(volume);
    text.showsPercentSign = !muted;
    text.caption = messageText(enabled ? MessageID::dialBridging : MessageID::dialBypassed);
    return text;
}

}  // namespace kelvane
