import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// Presets, preamp, the boost hint, the five bands, the output meter and the footer.
Item {
    id: body

    required property GlassDialViewState viewState

    readonly property var snapshot: viewState.snapshot
    readonly property var profile: snapshot.eqProfile
    // Not from the snapshot: the meters re-read alone when only they change.
    readonly property var levels: viewState.levels

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 0

        // Preset row: a segmented control.
        Rectangle {
            objectName: "presetRow"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.preferredHeight: presets.implicitHeight + 4
            radius: 8
            color: GlassTokens.segmentsBackground

            RowLayout {
                id: presets
                anchors.fill: parent
                anchors.margins: 2
                spacing: 3

                // The body's id reaches into the delegates at run time; Qt 6.4's qmllint does not
                // follow an id into a delegate.
                // qmllint disable unqualified
                Repeater {
                    model: EQRules.presetNames()
                    Item {
                        id: presetButton
                        required property string modelData
                        readonly property bool selected: body.profile.preset === modelData
                        objectName: "preset_" + modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: presetText.implicitHeight + 10
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: presetText.text
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.onPressAction: body.viewState.selectPresetNamed(modelData)

                        // The selected button's shadow: black at 0.08, radius 2, offset 1 down.
                        Rectangle {
                            visible: presetButton.selected
                            y: 1
                            width: parent.width
                            height: parent.height
                            radius: 6
                            color: GlassTokens.segmentShadow
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: presetButton.selected ? GlassTokens.white : GlassTokens.clear
                        }
                        Text {
                            textFormat: Text.PlainText
                            id: presetText
                            anchors.centerIn: parent
                            text: EQRules.presetDisplayName(presetButton.modelData)
                            font.pointSize: 10.5 * 0.75
                            font.weight: Font.Medium
                            color: presetButton.selected ? GlassTokens.foreground : GlassTokens.mutedForeground
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: body.viewState.selectPresetNamed(presetButton.modelData)
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }

        // Preamp section.
        ColumnLayout {
            objectName: "preampSection"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 12
            spacing: 6
            opacity: EQRules.sectionOpacity(body.profile.enabled)

            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    text: EQRules.text("preamp")
                    font.pointSize: 10.5 * 0.75
                    font.weight: Font.Medium
                    font.letterSpacing: 0.4
                    color: GlassTokens.mutedForeground
                }
                Item { Layout.fillWidth: true }
                Text {
                    textFormat: Text.PlainText
                    objectName: "preampValue"
                    text: EQRules.detailDBString(body.profile.preampDB)
                    font.pointSize: 11 * 0.75
                    font.weight: Font.Medium
                    color: GlassTokens.foreground
                }
            }

            EQPreampSlider {
                objectName: "preampSlider"
                Layout.fillWidth: true
                Layout.preferredHeight: 16
                sliderValue: body.profile.preampDB
                lower: -12
                upper: 6
                onChange: preampDB => body.viewState.setEQPreamp(preampDB)
            }
        }

        // Boost hint.
        Item {
            objectName: "boostHint"
            visible: body.snapshot.eqBoostHintVisible
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 8
            Layout.preferredHeight: hintRow.implicitHeight + 12
            Accessible.role: Accessible.Button
            Accessible.name: hintText.text
            Accessible.onPressAction: body.viewState.dismissBoostHint()

            Rectangle {
                anchors.fill: parent
                radius: 7
                color: GlassTokens.banner
            }
            RowLayout {
                id: hintRow
                anchors.fill: parent
                anchors.leftMargin: 9
                anchors.rightMargin: 9
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: 6

                GlassSymbolIcon {
                    name: "exclamationmark.triangle"
                    implicitWidth: 10
                    implicitHeight: 10
                    weight: 1.3
                    color: GlassTokens.mutedForeground
                }
                Text {
                    textFormat: Text.PlainText
                    id: hintText
                    Layout.fillWidth: true
                    text: EQRules.text("boostHint")
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pointSize: 10.5 * 0.75
                    color: GlassTokens.mutedForeground
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: body.viewState.dismissBoostHint()
            }
            // Dismisses after its wait, or at once when the hint leaves the screen.
            EQBoostHintDismissal {
                viewState: body.viewState
            }
        }

        // Bands card.
        Rectangle {
            objectName: "bandsCard"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 12
            Layout.preferredHeight: 212
            radius: 10
            color: GlassTokens.bandsBackground
            border.width: 1
            border.color: GlassTokens.hairline
            opacity: EQRules.sectionOpacity(body.profile.enabled)

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 12
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                spacing: 4

                // A count, not the band list: a drag changes a gain, the next snapshot brings a
                // new list, and a new model would rebuild the columns under the pointer.
                // qmllint disable unqualified
                Repeater {
                    model: body.profile.bandCount
                    EQBandColumn {
                        required property int index
                        readonly property var bandValue: body.profile.band(index)
                        objectName: "band_" + bandValue.id
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        band: bandValue
                        profileEnabled: body.profile.enabled
                        focused: body.viewState.focusedEQBandID === bandValue.id
                        sliderHeight: 122
                        lower: -12
                        upper: 12
                        onChange: gainDB => body.viewState.setEQBand(bandValue.id, gainDB)
                    }
                }
                // qmllint enable unqualified
            }

            // Scale: "+12" near the top left corner, "-12" level with the bottom of the sliders.
            Text {
                textFormat: Text.PlainText
                x: 8
                y: 18
                text: EQRules.text("scaleTop")
                font.pointSize: 8.5 * 0.75
                color: GlassTokens.dimForeground
            }
            Text {
                textFormat: Text.PlainText
                objectName: "scaleBottom"
                x: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 58
                text: EQRules.text("scaleBottom")
                font.pointSize: 8.5 * 0.75
                color: GlassTokens.dimForeground
            }
        }

        // Meter section.
        ColumnLayout {
            objectName: "meterSection"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 12
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    text: EQRules.text("outputLevel")
                    font.pointSize: 10.5 * 0.75
                    font.weight: Font.Medium
                    font.letterSpacing: 0.4
                    color: GlassTokens.mutedForeground
                }
                Item { Layout.fillWidth: true }
                EQClipPill {
                    objectName: "clipPill"
                    clipping: body.levels.clipping
                }
            }

            ColumnLayout {
                objectName: "meter"
                Layout.fillWidth: true
                spacing: 4
                // Spoken from the held peaks: the higher one in percent, and whether it clips.
                Accessible.role: Accessible.ProgressBar
                Accessible.name: EQRules.text("meterName")
                Accessible.description: EQRules.meterAccessibleValue(body.levels.peakL, body.levels.peakR,
                                                                     body.levels.clipping)

                EQMeterRow {
                    objectName: "meterL"
                    Accessible.ignored: true
                    Layout.fillWidth: true
                    letter: EQRules.text("left")
                    level: body.levels.levelL
                    peak: body.levels.peakL
                    segmentCount: 24
                }
                EQMeterRow {
                    objectName: "meterR"
                    Accessible.ignored: true
                    Layout.fillWidth: true
                    letter: EQRules.text("right")
                    level: body.levels.levelR
                    peak: body.levels.peakR
                    segmentCount: 24
                }
            }
        }
    }

    // Divider and footer, at the bottom of the card.
    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: GlassTokens.hairline
        }

        RowLayout {
            objectName: "footer"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 9
            Layout.bottomMargin: 15
            spacing: 5

            GlassSymbolIcon {
                name: "display"
                implicitWidth: 10
                implicitHeight: 10
                color: GlassTokens.mutedForeground
            }
            Text {
                textFormat: Text.PlainText
                text: EQRules.text("profileSavedFor")
                font.pointSize: 10.5 * 0.75
                color: GlassTokens.mutedForeground
            }
            Text {
                objectName: "outputName"
                Layout.fillWidth: true
                text: body.snapshot.outputName
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.pointSize: 10.5 * 0.75
                font.weight: Font.Bold
                color: GlassTokens.foreground
            }
            Item {
                objectName: "resetButton"
                Layout.preferredWidth: resetRow.implicitWidth
                Layout.preferredHeight: resetRow.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: EQRules.text("reset")
                Accessible.onPressAction: body.viewState.resetEQ(false)

                Row {
                    id: resetRow
                    spacing: 4
                    GlassSymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.clockwise"
                        implicitWidth: 11
                        implicitHeight: 11
                        weight: 1.3
                        color: GlassTokens.accentBlue
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: EQRules.text("reset")
                        font.pointSize: 11 * 0.75
                        font.weight: Font.Medium
                        color: GlassTokens.accentBlue
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: body.viewState.resetEQ(false)
                }
            }
        }
    }
}
