/*
 * Takes one press through the enabled check, refresh, routing and handling, in that order; a press
 * that routes to no command has still refreshed the controller.
 */
#include "app/MediaKeyPress.h"

namespace kelvane {

std::optional<KelvaneState> applyMediaKeyPress(KelvaneController& controller, const MediaKeyRouter& router,
                                               MediaKeyRouter::Key key, MediaKeySource source) {
    if (!controller.isEnabled()) {
        return std::nullopt;
    }
    (void)controller.refresh();  // every press acts on freshly read devices and permissions
    // A copy, so the grant set below reaches only the router.
    auto permissions = controller.state().permissions;
    if (source == MediaKeySource::desktopShortcut) {
        permissions.accessibility = PermissionStatus::granted;
    }
    const auto command = router.command(key, permissions);
    if (!command) {
        return std::nullopt;
    }
    return controller.handle(*command).state();
}

} // namespace kelvane
