import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// Back button, title and the equalizer's on/off switch.
Item {
    id: header

    required property GlassDialViewState viewState

    readonly property bool available: viewState.snapshot.eqAvailable
    readonly property bool profileEnabled: viewState.snapshot.eqProfile.enabled
    readonly property bool isOn: EQRules.switchIsOn(profileEnabled, available)

    implicitHeight: row.implicitHeight + 16 + 12

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 16
        anchors.bottomMargin: 12
        spacing: 8

        Rectangle {
            objectName: "backButton"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            radius: 6
            color: GlassTokens.banner
            Accessible.role: Accessible.Button
            Accessible.name: EQRules.text("back")
            Accessible.onPressAction: header.viewState.showDial()

            GlassSymbolIcon {
                anchors.centerIn: parent
                name: "chevron.left"
                implicitWidth: 14
                implicitHeight: 14
                weight: 1.3
                color: GlassTokens.foreground
            }
            MouseArea {
                anchors.fill: parent
                onClicked: header.viewState.showDial()
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "title"
            text: EQRules.text("title")
            font.pointSize: 13 * 0.75
            font.weight: Font.DemiBold
            color: GlassTokens.foreground
        }

        Item { Layout.fillWidth: true }

        Rectangle {
            objectName: "eqSwitch"
            Layout.preferredWidth: switchText.implicitWidth + 20
            Layout.preferredHeight: switchText.implicitHeight + 6
            radius: height / 2
            color: header.isOn ? GlassTokens.accentSoft : GlassTokens.switchOffBackground
            enabled: header.available

            Accessible.role: Accessible.CheckBox
            Accessible.name: EQRules.text("title")
            Accessible.checkable: true
            Accessible.checked: header.isOn
            Accessible.onPressAction: header.toggle()
            Accessible.onToggleAction: header.toggle()
            activeFocusOnTab: true
            Keys.onSpacePressed: header.toggle()

            Text {
                textFormat: Text.PlainText
                id: switchText
                objectName: "switchText"
                anchors.centerIn: parent
                text: EQRules.switchLabel(header.profileEnabled, header.available)
                font.pointSize: 10.5 * 0.75
                font.weight: Font.DemiBold
                color: header.isOn ? GlassTokens.accentBlue : GlassTokens.dimForeground
            }
            MouseArea {
                anchors.fill: parent
                onClicked: header.toggle()
            }
        }
    }

    function toggle() {
        if (available)
            viewState.setEQEnabled(!profileEnabled)
    }
}
