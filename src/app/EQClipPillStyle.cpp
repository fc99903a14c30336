#include "app/EQClipPillStyle.h"

namespace kelvane {

namespace {

QColor black(float opacity) {
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, opacity);
}

QColor danger(float opacity = 1.0f) {
    return QColor::fromRgbF(0.843f, 0.22f, 0.176f, opacity);
}

} // namespace

EQClipPillStyle::EQClipPillStyle(bool clipping)
    : dot(clipping ? danger() : black(0.2f)),
      glow(clipping ? danger() : QColor(Qt::transparent)),
      foreground(clipping ? danger() : black(0.38f)),
      fill(clipping ? danger(0.18f) : black(0.04f)) {}

} // namespace kelvane
