import QtQuick
import Kelvane 1.0

// One chip of the dial screen's row: symbol, label and optional subtitle.
Item {
    id: chip
    // From GlassRules: icon, label, subtitle, hasSubtitle, active, dangerIcon, disabled, dimmed.
    property var chip: ({})
    property bool hovering: mouse.containsMouse
    signal triggered()
    implicitHeight: 68
    opacity: GlassRules.chipOpacity(chip.chip.disabled, chip.chip.dimmed)
    Accessible.role: Accessible.Button
    Accessible.name: chip.chip.label

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: GlassRules.chipBackground(chip.chip.active, chip.hovering, chip.chip.disabled)
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.InOutQuad } }
    }
    Column {
        anchors.centerIn: parent
        spacing: GlassRules.chipSpacing(chip.chip.hasSubtitle)
        GlassSymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 16; height: 16
            name: chip.chip.icon
            color: GlassRules.chipIconColor(chip.chip.active, chip.chip.dangerIcon, chip.chip.disabled)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "chipLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: chip.chip.label
            font.pointSize: 10.5 * 0.75
            font.weight: Font.Medium
            color: GlassRules.chipLabelColor(chip.chip.active, chip.chip.disabled, chip.chip.dimmed)
        }
        Text {
            textFormat: Text.PlainText
            visible: chip.chip.hasSubtitle
            anchors.horizontalCenter: parent.horizontalCenter
            text: chip.chip.subtitle
            font.pointSize: 9 * 0.75
            font.weight: Font.Medium
            color: GlassRules.chipSubtitleColor(chip.chip.active)
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: if (!chip.chip.disabled) chip.triggered()
    }
}
