#pragma once

#include "app/PanelKeyEvent.h"

#include <QKeyEvent>

namespace kelvane {

// A Qt key press as the panel's key rules read it. The characters come from
// the key itself rather than the event's text, which Ctrl changes ("q" with
// Ctrl types a control character).
[[nodiscard]] PanelKeyEvent panelKeyEvent(int qtKey, Qt::KeyboardModifiers modifiers);
[[nodiscard]] PanelKeyEvent panelKeyEvent(const QKeyEvent& event);

}  // namespace kelvane
