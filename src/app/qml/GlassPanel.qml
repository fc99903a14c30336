import QtQuick
import Kelvane 1.0

// The glass card a screen sits in: 344 wide, the screen's own height, its tone's halos.
Item {
    id: card
    property string tone: "dial"
    default property alias content: body.data
    width: 344

    GlassCardBackdrop {
        anchors.fill: parent
        tone: card.tone
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
