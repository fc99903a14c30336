#pragma once

namespace kelvane {

// The direction of a keyboard step on the dial.
enum class GlassDialStepDirection {
    up,
    down,
};

}  // namespace kelvane
