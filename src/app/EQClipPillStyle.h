#pragma once

#include <QColor>

namespace kelvane {

// The clip indicator's colours for one state of `clipping`.
struct EQClipPillStyle {
    QColor dot;
    // The dot's glow; clear when not clipping.
    QColor glow;
    // The dot's row: the text's colour.
    QColor foreground;
    QColor fill;

    explicit EQClipPillStyle(bool clipping);
};

}  // namespace kelvane
