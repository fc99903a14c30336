#pragma once

namespace kelvane::platform {

// Set for the whole process, Qt gives a window with Qt::BypassWindowManagerHint
// no shell role of its own, so that it can take the layer role instead. Qt reads
// it whenever it asks whether a window wants a shell role: it is set in main(),
// before any thread could read the environment, and only our layers carry the
// hint. Programs we start go without it.
inline constexpr char layerWindowVariable[] = "QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT";

}  // namespace kelvane::platform
