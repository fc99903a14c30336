import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// The dial screen: header with the switch, the output line, the dial, the
// DDC banner, the chips and the more-actions tray.
GlassPanel {
    id: screen
    required property var viewState
    readonly property var snapshot: viewState.snapshot
    height: 372
    tone: "dial"

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 16
        anchors.bottomMargin: 18
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                width: 22
                height: 22
                radius: 6
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: screen.snapshot.isEnabled ? GlassTokens.appIconGradStart : GlassTokens.appIconOff }
                    GradientStop { position: 1; color: screen.snapshot.isEnabled ? GlassTokens.appIconGradEnd : GlassTokens.appIconOff }
                }
                GlassSymbolIcon {
                    anchors.centerIn: parent
                    width: 12; height: 12
                    name: "speaker.wave.2.fill"
                    color: GlassTokens.white
                    weight: 1.2
                }
            }
            Text {
                textFormat: Text.PlainText
                text: GlassRules.text("dialAppName")
                font.pointSize: 13 * 0.75
                font.weight: Font.DemiBold
                color: GlassTokens.foreground
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "enableSwitch"
                implicitWidth: switchText.implicitWidth + 20
                implicitHeight: switchText.implicitHeight + 6
                radius: height / 2
                color: screen.snapshot.isEnabled ? GlassTokens.accentSoft : GlassTokens.switchOffBackground
                Accessible.role: Accessible.Button
                Accessible.name: switchText.text
                Text {
                    textFormat: Text.PlainText
                    id: switchText
                    anchors.centerIn: parent
                    text: GlassRules.text(screen.snapshot.isEnabled ? "dialSwitchOn" : "dialSwitchOff")
                    font.pointSize: 10.5 * 0.75
                    font.weight: Font.DemiBold
                    color: screen.snapshot.isEnabled ? GlassTokens.accentBlue : GlassTokens.mutedForeground
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: screen.viewState.toggleEnable()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 5
            spacing: 5
            GlassSymbolIcon { width: 11; height: 11; name: "display"; color: GlassTokens.mutedForeground }
            Text {
                textFormat: Text.PlainText
                objectName: "outputLine"
                Layout.fillWidth: true
                text: GlassRules.outputLine(screen.snapshot.outputName, screen.snapshot.modeLabel)
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: 11 * 0.75
                color: GlassTokens.mutedForeground
            }
            Rectangle {
                objectName: "eqBadge"
                visible: screen.snapshot.eqEnabled
                Layout.leftMargin: 4
                implicitWidth: badgeRow.implicitWidth + 12
                implicitHeight: badgeRow.implicitHeight + 2
                radius: height / 2
                color: GlassTokens.accentSoft
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 3
                    GlassSymbolIcon { width: 9; height: 9; anchors.verticalCenter: parent.verticalCenter; name: "slider.vertical.3"; color: GlassTokens.accentBlue }
                    Text { textFormat: Text.PlainText; text: screen.snapshot.eqPresetName; font.pointSize: 10 * 0.75; font.weight: Font.DemiBold; color: GlassTokens.accentBlue }
                }
            }
        }

        GlassArcDial {
            objectName: "dial"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            viewState: screen.viewState
        }

        Rectangle {
            objectName: "ddcBanner"
            visible: screen.snapshot.showsDDCBanner
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: bannerRow.implicitHeight + 12
            radius: 7
            color: GlassTokens.banner
            Row {
                id: bannerRow
                anchors.verticalCenter: parent.verticalCenter
                x: 10
                spacing: 6
                GlassSymbolIcon { width: 11; height: 11; anchors.verticalCenter: parent.verticalCenter; name: "info.circle"; color: GlassTokens.mutedForeground }
                Text { objectName: "ddcBannerText"; text: screen.snapshot.ddcBannerText; textFormat: Text.PlainText; font.pointSize: 10.5 * 0.75; color: GlassTokens.mutedForeground }
            }
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            objectName: "chipRow"
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 8
            GlassChip {
                objectName: "muteChip"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                chip: GlassRules.muteChip(screen.snapshot)
                onTriggered: screen.viewState.toggleMute()
            }
            GlassChip {
                objectName: "eqChip"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                chip: GlassRules.equalizerChip(screen.snapshot)
                onTriggered: screen.viewState.showEqualizer()
            }
            GlassChip {
                objectName: "refreshChip"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                chip: GlassRules.refreshChip()
                onTriggered: screen.viewState.refreshOutput()
            }
            GlassMoreChip {
                objectName: "moreChip"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                expanded: screen.viewState.showsMoreActions
                onTriggered: screen.viewState.toggleMoreActions()
            }
        }
    }

    MoreActionsTray {
        objectName: "moreActionsTray"
        viewState: screen.viewState
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 18 - 10
        anchors.bottomMargin: 96 - 16
        shown: screen.viewState.showsMoreActions
    }
}
