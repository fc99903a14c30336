#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GlassDialModeKind.h"

namespace kelvane {

struct GlassPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const GlassPoint&) const = default;
};

// One tick inside the track, a line from `inner` to `outer`.
struct GlassTick {
    GlassPoint outer;
    GlassPoint inner;
    bool major = false;
};

// How the progress arc is painted.
enum class GlassDialProgressStyle { none, dimmed, hardwareGradient, dialGradient };

// The circular dial's numbers. Angles in degrees from the positive x axis
// towards the positive y axis (y grows downwards): 0 right, 90 down.
struct GlassArcDialGeometry {
    double size = 166.0;
    double stroke = 10.0;
    double startAngleDeg = 135.0;
    double sweepDeg = 270.0;

    // The track's radius, (size - stroke) / 2.
    [[nodiscard]] double radius() const noexcept;
    // The percent a pointer at (x, y) in the dial's own coordinates points
    // at; the gap at the bottom is split at its middle into 100 and 0.
    [[nodiscard]] std::int64_t percentAt(double x, double y) const noexcept;
    // What a drag event writes: nothing when not controllable or when the
    // percent equals the current volume.
    [[nodiscard]] std::optional<std::int64_t> dragTarget(double x, double y, std::int64_t current,
                                                         bool controllable) const noexcept;
    // The progress arc's sweep; none when muted or below 1 percent.
    [[nodiscard]] std::optional<double> progressSweep(std::int64_t volume, bool muted) const noexcept;
    [[nodiscard]] double handleAngle(std::int64_t volume) const noexcept;
    // The handle's centre in the dial's own coordinates.
    [[nodiscard]] GlassPoint handleCenter(std::int64_t volume) const noexcept;
    // The eleven ticks, start to end; every fifth is major.
    [[nodiscard]] std::vector<GlassTick> ticks() const;
};

// The dial screen's fixed dial.
[[nodiscard]] GlassArcDialGeometry panelDialGeometry() noexcept;

// The first that applies: muted or below 1 percent draws none; disabled is
// dimmed; DDC hardware the hardware gradient; otherwise the dial gradient.
[[nodiscard]] GlassDialProgressStyle progressStyle(std::int64_t volume, bool muted, bool enabled,
                                                   bool hardware) noexcept;

// Hardware colours only in DDC mode with DDC available.
[[nodiscard]] bool usesHardwareColours(GlassDialModeKind modeKind, bool ddcAvailable) noexcept;

// An assistive increment or decrement: 2 points capped to 0...100, always
// written; nothing when not controllable.
[[nodiscard]] std::optional<std::int64_t> accessibilityAdjustment(std::int64_t volume, bool increment,
                                                                  bool controllable) noexcept;

// "50 percent".
[[nodiscard]] std::string accessibilityValue(std::int64_t volume);

// The centre readout: "Mute" or the number (then "%"), over the bridge state.
struct GlassCenterReadoutText {
    std::string value;
    bool showsPercentSign = false;
    std::string caption;
    bool operator==(const GlassCenterReadoutText&) const = default;
};
[[nodiscard]] GlassCenterReadoutText centerReadout(std::int64_t volume, bool muted, bool enabled);

}  // namespace kelvane
