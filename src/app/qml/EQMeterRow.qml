import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// One channel of the level meter: its letter and a bar of segments, lit by the level,
// with the held peak marked.
RowLayout {
    id: row

    property string letter: ""
    property real level: 0
    property real peak: 0
    property int segmentCount: 24

    spacing: 8

    Text {
        textFormat: Text.PlainText
        objectName: "letter"
        Layout.preferredWidth: 8
        Layout.alignment: Qt.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        text: row.letter
        font.pointSize: 9 * 0.75
        font.weight: Font.DemiBold
        color: GlassTokens.dimForeground
    }

    EQMeterBar {
        objectName: "bar"
        Layout.fillWidth: true
        Layout.preferredHeight: 8
        Layout.alignment: Qt.AlignVCenter
        spacing: 1.5
        level: row.level
        peak: row.peak
        segmentCount: row.segmentCount
    }
}
