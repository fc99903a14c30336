#pragma once

#include <optional>

#include <QRect>
#include <QWindow>

namespace kelvane::platform {

// Calls on our own X11 windows through Qt's connection; each does nothing
// (or answers none) off X11.

// The window's rectangle on the root window in X pixels, asked of the X
// server: Qt does not follow a window another client reparented (a docked
// tray icon), so its own idea of the position is relative to the tray.
[[nodiscard]] std::optional<QRect> x11RootGeometry(const QWindow& window);

// Keeps an unmapped window off taskbars and pagers (_NET_WM_STATE_SKIP_TASKBAR
// and _NET_WM_STATE_SKIP_PAGER). Qt merges these with its own states when it
// maps the window; the window manager drops them when it is withdrawn, so
// call before every show.
void x11SkipTaskbarAndPager(QWindow& window);

// A point the desktop gave in X pixels, in Qt's logical coordinates (they
// differ when Qt scales, QT_SCALE_FACTOR or a high-DPI screen).
[[nodiscard]] QPoint logicalFromNative(QPoint native);
[[nodiscard]] QRect logicalFromNative(const QRect& native);

}  // namespace kelvane::platform
