import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// One line of what the guide knows: an icon, a title and up to two lines of detail.
Rectangle {
    id: row
    property string icon
    property string title
    property string detail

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
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            Layout.preferredWidth: 16
            name: row.icon
            implicitWidth: 11
                    implicitHeight: 11
            color: GlassTokens.accentBlue
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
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
                objectName: "detail"
                Layout.fillWidth: true
                text: row.detail
                font.pointSize: 10 * 0.75
                color: GlassTokens.mutedForeground
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
