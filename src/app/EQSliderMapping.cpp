/*
 * Converts between decibels and slider positions without keeping state. The geometry types go from
 * value to pixels through fractionOf, neither snapping nor clamping; the drag functions go back
 * through valueAt, which does both. The remaining functions step a value or word it for
 * accessibility.
 */
#include "app/EQSliderMapping.h"

#include "app/EQDecibelText.h"
#include "messages/MessageTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvane {

namespace {

constexpr double bandAdjustmentStep = 0.5;
constexpr double bandAdjustmentCap = 12.0;

// Where value sits in range, 0 at the lower bound; an empty range puts it at 0.
double fractionOf(double value, EQRange range) {
    const double span = range.upper - range.lower;
    return span > 0 ? (value - range.lower) / span : 0.0;
}

// A degenerate track (no size, a pointer position that is not a number) reads as
// the lower bound rather than sending a value that is not a number.
double valueAt(double t, EQRange range) {
    const double clamped = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    // For the preamp range, t = 0.7 gives -12 + 18 * 0.7 = 0.6, which snaps to 0.5. Snapping comes
    // last, so a result stays in range when the bounds are multiples of 0.5.
    return eqSnapToHalfDecibel(range.lower + (range.upper - range.lower) * clamped);
}

}  // namespace

// Fractions are flipped because y grows downwards. For -12 to 12 at height 120, a value of 6 has
// fraction 0.75 and sits at y 30, with zero at 60.
EQTrackGeometry::EQTrackGeometry(double value, EQRange range, double height)
    : zeroY((1.0 - fractionOf(0.0, range)) * height), valueY((1.0 - fractionOf(value, range)) * height) {}

double EQTrackGeometry::fillTop() const { return std::min(zeroY, valueY); }

double EQTrackGeometry::fillHeight() const { return std::abs(zeroY - valueY); }

EQPreampGeometry::EQPreampGeometry(double value, EQRange range, double width)
    : zeroX(fractionOf(0.0, range) * width), valueX(fractionOf(value, range) * width) {}

double EQPreampGeometry::fillLeft() const { return std::min(zeroX, valueX); }

double EQPreampGeometry::fillWidth() const { return std::abs(valueX - zeroX); }

double eqBandGainForDrag(double y, double height, EQRange range) {
    // Undoes the flip in EQTrackGeometry: y 30 of 120 gives 0.75, which is 6 dB again.
    return valueAt(height > 0 ? 1.0 - y / height : 0.0, range);
}

double eqPreampForDrag(double x, double width, EQRange range) { return valueAt(width > 0 ? x / width : 0.0, range); }

// Steps from the value as it is, without snapping: 1.3 becomes 1.8.
double eqBandIncremented(double gainDB) { return std::min(gainDB + bandAdjustmentStep, bandAdjustmentCap); }

double eqBandDecremented(double gainDB) { return std::max(gainDB - bandAdjustmentStep, -bandAdjustmentCap); }

double eqPreampIncremented(double preampDB) {
    // Snaps before stepping, unlike the band version: -2.3 becomes -2.5, then -2.0.
    return std::clamp(eqSnapToHalfDecibel(preampDB) + bandAdjustmentStep, eqPreampRange.lower, eqPreampRange.upper);
}

double eqPreampDecremented(double preampDB) {
    return std::clamp(eqSnapToHalfDecibel(preampDB) - bandAdjustmentStep, eqPreampRange.lower, eqPreampRange.upper);
}

std::string eqBandAccessibleLabel(const std::string& label, const std::string& hzLabel) {
    return formatMessage(MessageID::eqBandName, {label, hzLabel});
}

std::string eqPreampAccessibleValue(double value) {
    // Room for any double in this format: the largest has 309 digits before the point, then the
    // point and six decimals, plus a sign and the terminator.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return formatMessage(MessageID::eqDecibelsSpoken, {buffer});
}

}  // namespace kelvane
