#pragma once

namespace kelvane::platform {

// Whether a compositing manager runs on the default X screen (it owns the
// _NET_WM_CM_S<n> selection). Without one, translucent windows show black
// where they are clear, so the panel cuts its shape out instead.
[[nodiscard]] bool x11CompositingManagerRunning();

}  // namespace kelvane::platform
