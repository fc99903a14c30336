/*
 * Turns volume key presses into a single controller update. One press is treated as a run of one,
 * so both functions share a path: stop if control is off, refresh, collect the commands, hand them
 * over together.
 */
#include "app/MediaKeyPress.h"

#include <vector>

namespace kelvane {

std::optional<KelvaneState> applyMediaKeyPress(KelvaneController& controller, const MediaKeyRouter& router,
                                               MediaKeyRouter::Key key, MediaKeySource source) {
    const MediaKeyPressEvent press{key, source};
    return applyMediaKeyPresses(controller, router, std::span<const MediaKeyPressEvent>(&press, 1));
}

std::optional<KelvaneState> applyMediaKeyPresses(KelvaneController& controller, const MediaKeyRouter& router,
                                                 std::span<const MediaKeyPressEvent> presses) {
    if (!controller.isEnabled()) {
        return std::nullopt;
    }
    (void)controller.refresh();  // every press acts on freshly read devices and permissions
    std::vector<VolumeCommand> commands;
    for (const MediaKeyPressEvent& press : presses) {
        // A copy, so the grant made for a desktop shortcut holds for this press alone and a
        // captured key in the same run is still judged by the real permission.
        auto permissions = controller.state().permissions;
        if (press.source == MediaKeySource::desktopShortcut) {
            permissions.volumeKeys = PermissionStatus::granted;
        }
        if (const auto command = router.command(press.key, permissions)) {
            commands.push_back(*command);
        }
    }
    if (commands.empty()) {
        return std::nullopt;
    }
    return controller.handle(commands).state();
}

}  // namespace kelvane
