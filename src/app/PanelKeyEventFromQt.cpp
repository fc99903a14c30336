/*
 * Translates a Qt key code and its modifiers into the plain PanelKeyEvent, so the key rules need
 * no Qt types. A key outside the five named ones and the printable ASCII range stays Key::other
 * without characters.
 */
#include "app/PanelKeyEventFromQt.h"

#include <cctype>

namespace kelvane {

PanelKeyEvent panelKeyEvent(int qtKey, Qt::KeyboardModifiers modifiers) {
    PanelKeyEvent event;
    event.shift = modifiers.testFlag(Qt::ShiftModifier);
    event.command = modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier);
    switch (qtKey) {
    case Qt::Key_Escape:
        event.key = PanelKeyEvent::Key::escape;
        break;
    case Qt::Key_Left:
        event.key = PanelKeyEvent::Key::left;
        break;
    case Qt::Key_Right:
        event.key = PanelKeyEvent::Key::right;
        break;
    case Qt::Key_Down:
        event.key = PanelKeyEvent::Key::down;
        break;
    case Qt::Key_Up:
        event.key = PanelKeyEvent::Key::up;
        break;
    default:
        // Printable ASCII keys carry their (upper-case) character as the key code.
        if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) {
            // Key_Q has the code of "Q" and becomes "q", while digits and signs pass unchanged.
            // The range check above keeps the value within what tolower and char can take.
            event.characters = std::string(1, static_cast<char>(std::tolower(qtKey)));
        }
        break;
    }
    return event;
}

PanelKeyEvent panelKeyEvent(const QKeyEvent& event) { return panelKeyEvent(event.key(), event.modifiers()); }

}  // namespace kelvane
