import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// One thing the user can do: an icon, a title over a status, and a button.
Rectangle {
    id: row
    property string icon
    property string title
    property string status
    property string actionTitle
    property bool disabled: false
    signal activated()

    implicitHeight: content.implicitHeight + 16
    radius: 8
    color: GlassTokens.rowBackground

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        GlassSymbolIcon {
            Layout.preferredWidth: 16
            name: row.icon
            implicitWidth: 11
                    implicitHeight: 11
            color: GlassTokens.accentBlue
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                text: row.title
                font.pointSize: 11 * 0.75
                font.weight: Font.DemiBold
                color: GlassTokens.foreground
            }
            Text {
                textFormat: Text.PlainText
                objectName: "status"
                Layout.fillWidth: true
                text: row.status
                font.pointSize: 10 * 0.75
                color: GlassTokens.mutedForeground
                wrapMode: Text.WordWrap
            }
        }
        Rectangle {
            objectName: "actionButton"
            implicitWidth: actionLabel.implicitWidth + 16
            implicitHeight: actionLabel.implicitHeight + 10
            radius: 7
            color: row.disabled ? GlassTokens.actionOffBackground : GlassTokens.accentSoft
            Accessible.role: Accessible.Button
            Accessible.name: row.actionTitle
            Text {
                textFormat: Text.PlainText
                id: actionLabel
                anchors.centerIn: parent
                text: row.actionTitle
                font.pointSize: 10 * 0.75
                font.weight: Font.DemiBold
                color: row.disabled ? GlassTokens.dimForeground : GlassTokens.accentBlue
            }
            MouseArea {
                anchors.fill: parent
                enabled: !row.disabled
                onClicked: row.activated()
            }
        }
    }
}
