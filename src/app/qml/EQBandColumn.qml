import QtQuick
import Kelvane 1.0

// One band: its gain, the vertical track that a drag adjusts, and its name and frequency.
// Reports every new gain through change(); draws only what it is given.
Item {
    id: column

    // {id, label, hzLabel, gainDB}
    property var band: ({ id: 0, label: "", hzLabel: "", gainDB: 0 })
    property bool profileEnabled: true
    property bool focused: false
    property real sliderHeight: 122
    property real lower: -12
    property real upper: 12

    signal change(real gainDB)

    implicitWidth: 22
    implicitHeight: content.implicitHeight

    // One element for screen readers: a slider named after the band. The accessibility layer
    // reads value, minimumValue, maximumValue and stepSize as numbers (read-only here, so an
    // assistive tool adjusts through the actions); the spoken text with its unit is the description.
    readonly property real value: band.gainDB
    readonly property real minimumValue: -12
    readonly property real maximumValue: 12
    readonly property real stepSize: 0.5
    Accessible.role: Accessible.Slider
    Accessible.name: EQRules.bandAccessibleLabel(band.label, band.hzLabel)
    Accessible.description: EQRules.bandDBString(band.gainDB, true)
    Accessible.focusable: true
    Accessible.onIncreaseAction: column.change(EQRules.bandIncremented(column.band.gainDB))
    Accessible.onDecreaseAction: column.change(EQRules.bandDecremented(column.band.gainDB))
    activeFocusOnTab: true
    Keys.onUpPressed: column.change(EQRules.bandIncremented(column.band.gainDB))
    Keys.onDownPressed: column.change(EQRules.bandDecremented(column.band.gainDB))

    Column {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        Text {
            textFormat: Text.PlainText
            objectName: "gain"
            Accessible.ignored: true
            anchors.horizontalCenter: parent.horizontalCenter
            height: 12
            verticalAlignment: Text.AlignVCenter
            text: EQRules.bandDBString(column.band.gainDB, false)
            font.pointSize: 9.5 * 0.75
            font.weight: Font.DemiBold
            color: EQRules.bandGainIsDim(column.band.gainDB) ? GlassTokens.dimForeground
                                                            : GlassTokens.mutedForeground
        }

        EQVerticalSliderTrack {
            id: track
            objectName: "track"
            Accessible.ignored: true
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: column.sliderHeight
            value: column.band.gainDB
            profileEnabled: column.profileEnabled
            focused: column.focused
            lower: column.lower
            upper: column.upper

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: mouse => column.change(EQRules.bandGainForDrag(mouse.y, height, column.lower, column.upper))
                onPositionChanged: mouse => column.change(EQRules.bandGainForDrag(mouse.y, height, column.lower, column.upper))
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1

            Text {
                textFormat: Text.PlainText
                objectName: "label"
                Accessible.ignored: true
                anchors.horizontalCenter: parent.horizontalCenter
                text: column.band.label
                font.pointSize: 9.5 * 0.75
                font.weight: Font.DemiBold
                font.letterSpacing: 0.3
                color: GlassTokens.mutedForeground
            }
            Text {
                textFormat: Text.PlainText
                objectName: "hz"
                Accessible.ignored: true
                anchors.horizontalCenter: parent.horizontalCenter
                text: column.band.hzLabel
                font.pointSize: 9 * 0.75
                color: GlassTokens.dimForeground
            }
        }
    }
}
