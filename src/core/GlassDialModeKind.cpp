/*
 * Reduces a control mode to the kind the dial draws, dropping any detail the mode carries.
 */
#include "core/GlassDialModeKind.h"

namespace kelvane {

GlassDialModeKind modeKind(const ControlMode& mode) noexcept {
    switch (mode.kind()) {
    case ControlMode::Kind::softwareTap:
        return GlassDialModeKind::software;
    case ControlMode::Kind::hardwareDDC:
        return GlassDialModeKind::hardware;
    case ControlMode::Kind::systemVolume:
        return GlassDialModeKind::system;
    case ControlMode::Kind::disabled:
        return GlassDialModeKind::disabled;
    case ControlMode::Kind::unavailable:
        return GlassDialModeKind::unavailable;
    }
    // With no default label above, compilers can warn about an unhandled kind; this return covers
    // values outside the enumeration.
    return GlassDialModeKind::unavailable;
}

}  // namespace kelvane
