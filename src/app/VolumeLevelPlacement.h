#pragma once

#include <QRect>
#include <QSize>

namespace kelvane {

// Where our volume level window goes on the screen with the pointer: centred
// horizontally, its bottom `bottomMargin` above the bottom of the screen's
// available area (above a bottom panel), kept inside that area.
[[nodiscard]] QRect volumeLevelWindowGeometry(const QRect& availableGeometry, const QSize& size,
                                              int bottomMargin = 72);

}  // namespace kelvane
