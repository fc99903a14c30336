import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// The setup guide: what Kelvane does for this output, and the two things it
// depends on (the volume keys, the software pipeline or the sound settings).
GlassPanel {
    id: root
    required property var viewState

    height: 470
    tone: "setup"

    SetupGuideModel {
        id: guide
        viewState: root.viewState
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 0

        // Header
        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 8

            Rectangle {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                radius: 6
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: GlassTokens.dialGradStart }
                    GradientStop { position: 1; color: GlassTokens.dialGradEnd }
                }
                GlassSymbolIcon {
                    anchors.centerIn: parent
                    name: "speaker.wave.2.fill"
                    implicitWidth: 11
                    implicitHeight: 11
                    weight: 1.3
                    color: GlassTokens.white
                }
            }
            ColumnLayout {
                spacing: 1
                Text {
                    textFormat: Text.PlainText
                    text: guide.title
                    font.pointSize: 13 * 0.75
                    font.weight: Font.DemiBold
                    color: GlassTokens.foreground
                }
                Text {
                    textFormat: Text.PlainText
                    text: guide.subtitle
                    font.pointSize: 10 * 0.75
                    color: GlassTokens.dimForeground
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "closeButton"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                radius: 6
                color: GlassTokens.banner
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                GlassSymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    implicitWidth: 10.5
                    implicitHeight: 10.5
                    weight: 1.3
                    color: GlassTokens.mutedForeground
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.viewState.showDial()
                }
            }
        }

        // Introduction
        Text {
            textFormat: Text.PlainText
            objectName: "introduction"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            text: guide.introduction
            font.pointSize: 12.5 * 0.75
            color: GlassTokens.mutedForeground
            wrapMode: Text.WordWrap
            lineHeightMode: Text.FixedHeight
            lineHeight: 12.5 * 1.2 + 2
        }

        // Current output
        Rectangle {
            objectName: "currentOutput"
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            implicitHeight: outputRow.implicitHeight + 14
            radius: 8
            color: GlassTokens.banner
            RowLayout {
                id: outputRow
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 6
                GlassSymbolIcon {
                    name: "speaker.wave.2"
                    implicitWidth: 11
                    implicitHeight: 11
                    color: GlassTokens.mutedForeground
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "outputSummary"
                    Layout.fillWidth: true
                    text: root.viewState.setupSnapshot.outputSummary
                    font.pointSize: 11 * 0.75
                    color: GlassTokens.mutedForeground
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }

        // Information rows
        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 7
            SetupInfoRow {
                objectName: "hardwareRow"
                Layout.fillWidth: true
                icon: "display"
                title: guide.hardwareRowTitle
                detail: root.viewState.setupSnapshot.hardwareSummary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "i2cAccessSteps"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.topMargin: -2
                text: root.viewState.setupSnapshot.i2cAccessSteps
                font.pointSize: 9.2 * 0.75
                color: GlassTokens.dimForeground
                wrapMode: Text.WordWrap
            }
            SetupInfoRow {
                objectName: "softwareRow"
                Layout.fillWidth: true
                icon: "waveform"
                title: guide.softwareRowTitle
                detail: root.viewState.setupSnapshot.softwareSummary
            }
        }

        // Action rows
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 7
            SetupActionRow {
                objectName: "keyboardRow"
                Layout.fillWidth: true
                icon: "keyboard"
                title: guide.keyboardRowTitle
                status: guide.keyboardStatusText
                actionTitle: root.viewState.setupSnapshot.volumeKeysActionTitle
                disabled: false
                onActivated: root.viewState.requestVolumeKeys()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "volumeKeysHint"
                visible: guide.showsVolumeKeysHint
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.topMargin: -2
                text: guide.volumeKeysHint
                font.pointSize: 9.2 * 0.75
                color: GlassTokens.dimForeground
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                objectName: "shortcutCommandsHint"
                visible: guide.showsShortcutCommandsHint
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.topMargin: -2
                text: guide.shortcutCommandsHint
                font.pointSize: 9.2 * 0.75
                color: GlassTokens.dimForeground
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            SetupActionRow {
                objectName: "audioRow"
                Layout.fillWidth: true
                icon: "slider.vertical.3"
                title: guide.audioRowTitle
                status: root.viewState.setupSnapshot.softwareModeStatus
                actionTitle: guide.audioActionTitle
                disabled: guide.audioActionDisabled
                onActivated: guide.pressAudioAction()
            }
        }

        Item { Layout.fillHeight: true }

        Rectangle {
            objectName: "doneButton"
            Layout.fillWidth: true
            implicitHeight: doneLabel.implicitHeight + 16
            radius: 8
            color: GlassTokens.accentBlue
            Accessible.role: Accessible.Button
            Accessible.name: guide.doneTitle
            Text {
                textFormat: Text.PlainText
                id: doneLabel
                anchors.centerIn: parent
                text: guide.doneTitle
                font.pointSize: 12 * 0.75
                font.weight: Font.DemiBold
                color: GlassTokens.white
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.viewState.finishSetup()
            }
        }
    }
}
