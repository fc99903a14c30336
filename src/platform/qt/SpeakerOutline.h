#pragma once

#include <QPainterPath>

namespace kelvane {

// A speaker seen from the side, in icon units: a box from `back` to `neck`
// and a cone opening from the neck to `front`. The tray icon, the panel's
// symbols and the level window draw the same shape, each at its own proportions.
struct SpeakerOutline {
    double back = 0;
    double neck = 0;
    double front = 0;
    double boxTop = 0;
    double boxBottom = 0;
    double coneTop = 0;
    double coneBottom = 0;

    // The closed outline, from the box's top back corner around the cone.
    [[nodiscard]] QPainterPath path() const;
};

}  // namespace kelvane
