import QtQuick
import Kelvane 1.0

// The More chip: opens and closes the tray of more actions.
Item {
    id: more
    property bool expanded: false
    signal triggered()
    implicitHeight: 68
    Accessible.role: Accessible.Button
    Accessible.name: GlassRules.text("chipMore")

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: more.expanded ? GlassTokens.accentSoft : GlassTokens.chipBackground
    }
    Column {
        anchors.centerIn: parent
        spacing: 4
        GlassSymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 16; height: 16
            name: "gearshape"
            color: more.expanded ? GlassTokens.accentBlue : GlassTokens.foreground
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 3
            Text {
                textFormat: Text.PlainText
                text: GlassRules.text("chipMore")
                font.pointSize: 10.5 * 0.75
                font.weight: Font.Medium
                color: more.expanded ? GlassTokens.accentBlue : GlassTokens.foreground
            }
            GlassSymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 9; height: 9
                weight: 1.3
                name: "chevron.down"
                rotation: more.expanded ? 180 : 0
                color: more.expanded ? GlassTokens.accentBlue : GlassTokens.foreground
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: more.triggered()
    }
}
