#pragma once

#include <string>

namespace kelvane {

// A closed range of decibels, lower <= upper.
struct EQRange {
    double lower = 0.0;
    double upper = 0.0;

    bool operator==(const EQRange&) const = default;
};

inline constexpr EQRange eqBandRange{-12.0, 12.0};
inline constexpr EQRange eqPreampRange{-12.0, 6.0};

// Where a vertical band track draws its zero line and its knob, y growing downwards
// (0 at the top bound, height at the lower bound).
struct EQTrackGeometry {
    double zeroY = 0.0;
    double valueY = 0.0;

    EQTrackGeometry(double value, EQRange range, double height);

    // The fill runs from the zero line to the knob and is drawn only off zero.
    [[nodiscard]] double fillTop() const;
    [[nodiscard]] double fillHeight() const;
};

// Where the preamp slider draws its zero mark and its knob, x growing rightwards.
struct EQPreampGeometry {
    double zeroX = 0.0;
    double valueX = 0.0;

    EQPreampGeometry(double value, EQRange range, double width);

    [[nodiscard]] double fillLeft() const;
    [[nodiscard]] double fillWidth() const;
};

// The gain a band drag at pointer height y sends: the top is the upper bound,
// the bottom the lower; beyond the track pins to the bound; snapped to 0.5 dB.
[[nodiscard]] double eqBandGainForDrag(double y, double height, EQRange range);
// The preamp a drag at pointer x sends: left is the lower bound.
[[nodiscard]] double eqPreampForDrag(double x, double width, EQRange range);

// A band column's accessibility increment and decrement: half a decibel,
// capped at +12 and floored at -12 whatever the slider's range.
[[nodiscard]] double eqBandIncremented(double gainDB);
[[nodiscard]] double eqBandDecremented(double gainDB);

// The preamp's accessibility and key adjustments: half a decibel within its range.
[[nodiscard]] double eqPreampIncremented(double preampDB);
[[nodiscard]] double eqPreampDecremented(double preampDB);

// "EQ band MID at 1k".
[[nodiscard]] std::string eqBandAccessibleLabel(const std::string& label, const std::string& hzLabel);
// "-2.000000 decibels".
[[nodiscard]] std::string eqPreampAccessibleValue(double value);

}  // namespace kelvane
