/*
 * Builds the speaker's side view as one closed six-point polygon, running clockwise on screen and
 * back along the bottom.
 */
#include "platform/qt/SpeakerOutline.h"

namespace kelvane {

QPainterPath SpeakerOutline::path() const {
    QPainterPath outline;
    outline.moveTo(back, boxTop);
    outline.lineTo(neck, boxTop);
    outline.lineTo(front, coneTop);
    outline.lineTo(front, coneBottom);
    outline.lineTo(neck, boxBottom);
    outline.lineTo(back, boxBottom);
    outline.closeSubpath();
    return outline;
}

}  // namespace kelvane
