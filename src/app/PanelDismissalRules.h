#pragma once

namespace kelvane {

// What the shown panel knows when something might close it on its own.
struct PanelDismissalContext {
    bool visible = false;
    // The outside click is watched (from one yield after opening).
    bool watchingOutside = false;
    // The panel was active since it was shown: a loss before that is not the user's.
    bool wasActive = false;
    // One of our own alerts is up: it takes the activation and the clicks, and the
    // panel waits behind it.
    bool ownAlertShown = false;
};

enum class PanelDismissalCause { deactivated, pressOutside };

// Whether the panel closes: a press outside it or losing activation closes it,
// except while our own alert is up.
[[nodiscard]] bool shouldDismissPanel(const PanelDismissalContext& context, PanelDismissalCause cause);

}  // namespace kelvane
