/*
 * Rejects a hidden, not yet watched or alert-covered panel before looking at the cause, so those
 * three conditions outrank both causes.
 */
#include "app/PanelDismissalRules.h"

namespace kelvane {

bool shouldDismissPanel(const PanelDismissalContext& context, PanelDismissalCause cause) {
    if (!context.visible || !context.watchingOutside || context.ownAlertShown) return false;
    switch (cause) {
    case PanelDismissalCause::deactivated:
        return context.wasActive;
    case PanelDismissalCause::pressOutside:
        return true;
    }
    return false;
}

}  // namespace kelvane
