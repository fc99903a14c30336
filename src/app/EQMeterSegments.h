#pragma once

#include "core/SoundLevelSnapshot.h"

#include <QColor>

#include <cstdint>
#include <string>

namespace kelvane {

// What one segment of a level meter row shows.
enum class EQMeterSegment {
    unlit,
    green,
    amber,
    red,
    // The held peak; it wins over the lit colour.
    peak,
};

// Segments lit by a level and the segment carrying the held peak, for one row.
struct EQMeterSegments {
    // round(level * count), halves away from zero.
    std::int64_t lit = 0;
    // round(peak * count) - 1; -1 when there is no peak to show.
    std::int64_t peakIndex = -1;

    EQMeterSegments(double level, double peak, std::int64_t segmentCount);

    // Segment i counted from the left; green below 17, amber 17 to 20, red from 21,
    // whatever the count.
    [[nodiscard]] EQMeterSegment segment(std::int64_t i) const;
    [[nodiscard]] static QColor color(EQMeterSegment segment);
};

// max(peakL, peakR) * 100 truncated toward zero: the held peaks, not the levels.
[[nodiscard]] int eqMeterPercent(const SoundLevelSnapshot& levels);

// The meter's spoken value: "75 percent, no clipping", from the higher held peak.
[[nodiscard]] std::string eqMeterAccessibleValue(const SoundLevelSnapshot& levels);

}  // namespace kelvane
