import QtQuick
import Kelvane 1.0

// The clip indicator: a dot and "CLIP" on a capsule, red with a glow while clipping.
Rectangle {
    id: pill

    property bool clipping: false

    implicitWidth: content.implicitWidth + 14
    implicitHeight: content.implicitHeight + 2
    radius: height / 2
    color: EQRules.clipFill(clipping)

    Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.OutQuad } }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4

        Item {
            width: 6
            height: 6
            anchors.verticalCenter: parent.verticalCenter

            // The glow: radius 3 around the dot.
            Rectangle {
                objectName: "glow"
                anchors.centerIn: parent
                width: 12
                height: 12
                radius: 6
                color: EQRules.clipGlowColor(pill.clipping)
                opacity: 0.35
                Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.OutQuad } }
            }
            Rectangle {
                objectName: "dot"
                anchors.fill: parent
                radius: 3
                color: EQRules.clipDotColor(pill.clipping)
                Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.OutQuad } }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "clipText"
            anchors.verticalCenter: parent.verticalCenter
            text: EQRules.text("clip")
            font.pointSize: 9.5 * 0.75
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
            color: EQRules.clipForeground(pill.clipping)
            Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.OutQuad } }
        }
    }
}
