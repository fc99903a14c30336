/*
 * Maps meter readings to segments, colours and a spoken percentage. The constructor turns level
 * and peak into a lit count and an index, segment classifies a position from those two, and color
 * translates the class. The percentage is taken straight from the snapshot and truncates where
 * segments round.
 */
#include "app/EQMeterSegments.h"

#include "messages/MessageTable.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// These are positions, not fractions of the bar: a bar of 16 segments shows neither amber nor red.
constexpr std::int64_t firstAmberSegment = 17;
constexpr std::int64_t firstRedSegment = 21;

// Levels arrive clamped to [0, 1]; the guard keeps any other input from
// overflowing the conversion.
std::int64_t roundedCount(double fraction, std::int64_t segmentCount) {
    if (!std::isfinite(fraction) || segmentCount <= 0) {
        return 0;
    }
    const double scaled = std::round(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(segmentCount));
    return static_cast<std::int64_t>(scaled);
}

}  // namespace

// Peak 0.75 of 24 segments rounds to 18, so index 17 is marked, the last that an equal level would
// light. Peak 0.02 rounds to 0 and gives -1, so a small positive peak marks nothing.
EQMeterSegments::EQMeterSegments(double level, double peak, std::int64_t segmentCount)
    : lit(roundedCount(level, segmentCount)), peakIndex(peak > 0 ? roundedCount(peak, segmentCount) - 1 : -1) {}

EQMeterSegment EQMeterSegments::segment(std::int64_t i) const {
    // Tested before lit, so the peak shows both inside the lit run and beyond it.
    if (i == peakIndex) {
        return EQMeterSegment::peak;
    }
    if (i >= lit) {
        return EQMeterSegment::unlit;
    }
    if (i < firstAmberSegment) {
        return EQMeterSegment::green;
    }
    return i < firstRedSegment ? EQMeterSegment::amber : EQMeterSegment::red;
}

QColor EQMeterSegments::color(EQMeterSegment segment) {
    switch (segment) {
    case EQMeterSegment::green:
        return QColor::fromRgbF(0.42f, 0.78f, 0.62f);
    case EQMeterSegment::amber:
        return QColor::fromRgbF(1.0f, 0.69f, 0.24f);
    case EQMeterSegment::red:
        return QColor::fromRgbF(1.0f, 0.32f, 0.32f);
    case EQMeterSegment::peak:
        return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.55f);
    case EQMeterSegment::unlit:
        break;
    }
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.06f);
}

int eqMeterPercent(const SoundLevelSnapshot& levels) {
    const double peak = std::max(levels.peakL, levels.peakR);
    // 0.759 reads as 75; a peak that is not finite reads as 0, which also keeps the cast defined.
    return static_cast<int>(std::isfinite(peak) ? std::clamp(std::trunc(peak * 100.0), 0.0, 100.0) : 0.0);
}

std::string eqMeterAccessibleValue(const SoundLevelSnapshot& levels) {
    return formatMessage(MessageID::eqMeterSpoken,
                         {std::to_string(eqMeterPercent(levels)),
                          messageText(levels.clipping ? MessageID::eqClipping : MessageID::eqNoClipping)});
}

}  // namespace kelvane
