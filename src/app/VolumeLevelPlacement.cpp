/*
 * Computes the level window's rectangle with integer arithmetic alone, giving the top and left
 * edges priority when the area is too small.
 */
#include "app/VolumeLevelPlacement.h"

#include <algorithm>

namespace kelvane {

// A 240 by 52 window in a 1920 by 1040 area at the origin, with margin 72, lands at x 840 and y
// 916.
QRect volumeLevelWindowGeometry(const QRect& available, const QSize& size, int bottomMargin) {
    const int x = available.x() + (available.width() - size.width()) / 2;
    const int bottom = available.y() + available.height() - bottomMargin;
    const int y = std::max(available.y(), bottom - size.height());
    return QRect(QPoint(std::max(available.x(), x), y), size);
}

}  // namespace kelvane
