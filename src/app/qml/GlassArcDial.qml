import QtQuick
import Kelvane 1.0

// The volume dial: the painted arc and handle, the readout in its centre,
// one accessible adjustable element.
Item {
    id: dial
    required property var viewState
    readonly property var snapshot: viewState.snapshot
    readonly property int volume: snapshot.levelPercent
    width: 166
    height: 160
    activeFocusOnTab: true

    Accessible.role: Accessible.Dial
    Accessible.name: GlassRules.text("dialAccessibilityName")
    Accessible.description: GlassRules.accessibilityValue(volume)
    Accessible.onIncreaseAction: dial.adjust(true)
    Accessible.onDecreaseAction: dial.adjust(false)
    Keys.onUpPressed: dial.adjust(true)
    Keys.onRightPressed: dial.adjust(true)
    Keys.onDownPressed: dial.adjust(false)
    Keys.onLeftPressed: dial.adjust(false)

    function adjust(increment) {
        const next = GlassRules.accessibilityAdjustment(volume, increment, snapshot.isControllable)
        if (next >= 0) viewState.setVolumePercent(next)
    }

    GlassArcDialCanvas {
        objectName: "dialCanvas"
        anchors.centerIn: parent
        width: 166
        height: 166
        volume: dial.volume
        muted: dial.snapshot.isMuted
        switchedOn: dial.snapshot.isEnabled
        hardware: GlassRules.usesHardwareColours(dial.snapshot)
        controllable: dial.snapshot.isControllable
        onVolumeRequested: (percent) => dial.viewState.setVolumePercent(percent)
    }

    Column {
        anchors.centerIn: parent
        spacing: 2
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1
            Text {
                textFormat: Text.PlainText
                id: readout
                objectName: "readoutValue"
                text: GlassRules.readoutValue(dial.volume, dial.snapshot.isMuted)
                font.pointSize: 44 * 0.75
                font.weight: dial.snapshot.isMuted ? Font.Light : Font.ExtraLight
                color: dial.snapshot.isMuted ? GlassTokens.mutedForeground : GlassTokens.foreground
            }
            Text {
                textFormat: Text.PlainText
                objectName: "readoutPercent"
                visible: !dial.snapshot.isMuted
                text: GlassRules.text("dialPercentSign")
                font.pointSize: 17 * 0.75
                font.weight: Font.Light
                color: GlassTokens.mutedForeground
                anchors.baseline: readout.baseline
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "readoutCaption"
            anchors.horizontalCenter: parent.horizontalCenter
            text: GlassRules.readoutCaption(dial.snapshot.isEnabled)
            font.pointSize: 10.5 * 0.75
            font.weight: Font.Medium
            color: GlassTokens.dimForeground
        }
    }
}
