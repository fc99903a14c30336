import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// Why the equalizer is not available, and the one action that can make it so.
Item {
    id: body

    required property GlassDialViewState viewState

    readonly property var snapshot: viewState.snapshot
    readonly property bool showsAction: snapshot.eqCanSwitchToSoftware

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 30
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 28
        spacing: 0

        Item { Layout.fillHeight: true }

        Rectangle {
            objectName: "iconTile"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 46
            Layout.preferredHeight: 46
            radius: 12
            color: GlassTokens.banner

            GlassSymbolIcon {
                anchors.centerIn: parent
                name: "info.circle"
                implicitWidth: 22
                implicitHeight: 22
                color: GlassTokens.mutedForeground
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "unavailableTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            text: EQRules.text("unavailableTitle")
            font.pointSize: 14 * 0.75
            font.weight: Font.DemiBold
            color: GlassTokens.foreground
        }

        Text {
            objectName: "explanation"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            Layout.maximumWidth: 240
            Layout.preferredWidth: Math.min(implicitWidth, 240)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            lineHeightMode: Text.FixedHeight
            lineHeight: fontMetrics.height + 2
            text: EQRules.unavailableExplanation(body.snapshot.eqUnavailableReason, GlassTokens.foreground)
            font.pointSize: 11.5 * 0.75
            color: GlassTokens.mutedForeground
            FontMetrics { id: fontMetrics; font.pointSize: 11.5 * 0.75 }
        }

        Rectangle {
            objectName: "unavailableAction"
            visible: body.showsAction
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            Layout.preferredWidth: actionText.implicitWidth + 28
            Layout.preferredHeight: actionText.implicitHeight + 12
            radius: 7
            color: GlassTokens.accentSoft
            Accessible.role: Accessible.Button
            Accessible.name: actionText.text
            Accessible.onPressAction: body.viewState.switchToSoftwareProcessing()

            Text {
                textFormat: Text.PlainText
                id: actionText
                objectName: "actionText"
                anchors.centerIn: parent
                text: EQRules.text("switchToSoftware")
                font.pointSize: 11.5 * 0.75
                font.weight: Font.DemiBold
                color: GlassTokens.accentBlue
            }
            MouseArea {
                anchors.fill: parent
                onClicked: body.viewState.switchToSoftwareProcessing()
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "processingNote"
            visible: body.showsAction
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            text: EQRules.text("processingNote")
            font.pointSize: 10 * 0.75
            color: GlassTokens.noteForeground
        }

        Item { Layout.fillHeight: true }
    }
}
