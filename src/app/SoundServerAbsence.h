#pragma once

#include "core/KelvaneState.h"

namespace kelvane {

// What the views show while the sound server is not reachable: the state
// with its "no output device" issue said as what it is (the server gone,
// Kelvane reconnecting), first, so the panel, the tray's tool tip and the
// report say it. The state is unchanged while the server is reachable.
[[nodiscard]] KelvaneState presentedForSoundServer(const KelvaneState& state, bool reachable);

// The diagnostics report, led by a line saying the server is gone when it is.
[[nodiscard]] std::string reportForSoundServer(std::string report, bool reachable);

// The tray tool tip's line under the title: the server gone, else empty.
[[nodiscard]] std::string soundServerToolTipDetail(bool reachable);

}  // namespace kelvane
