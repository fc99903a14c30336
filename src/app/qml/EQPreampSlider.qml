import QtQuick
import Kelvane 1.0

// The horizontal preamp slider; the whole rectangle takes clicks and drags.
Item {
    id: slider

    property real sliderValue: 0
    property real lower: -12
    property real upper: 6

    signal change(real preampDB)

    implicitHeight: 16

    readonly property real zeroX: EQRules.preampZeroX(lower, upper, width)
    readonly property real valueX: EQRules.preampValueX(sliderValue, lower, upper, width)

    // For screen readers: a number with its bounds, described as "-2.000000 decibels", and
    // adjustable in half-decibel steps through the actions and the arrow keys.
    readonly property real value: sliderValue
    readonly property real minimumValue: lower
    readonly property real maximumValue: upper
    readonly property real stepSize: 0.5
    Accessible.role: Accessible.Slider
    Accessible.name: EQRules.text("preampName")
    Accessible.description: EQRules.preampAccessibleValue(sliderValue)
    Accessible.focusable: true
    Accessible.onIncreaseAction: slider.change(EQRules.preampIncremented(slider.sliderValue))
    Accessible.onDecreaseAction: slider.change(EQRules.preampDecremented(slider.sliderValue))
    activeFocusOnTab: true
    Keys.onRightPressed: slider.change(EQRules.preampIncremented(slider.sliderValue))
    Keys.onLeftPressed: slider.change(EQRules.preampDecremented(slider.sliderValue))

    Rectangle {
        objectName: "rail"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 3
        radius: height / 2
        color: GlassTokens.sliderTrack
    }

    Rectangle {
        objectName: "fill"
        x: Math.min(slider.zeroX, slider.valueX)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.abs(slider.valueX - slider.zeroX)
        height: 3
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: GlassTokens.dialGradStart }
            GradientStop { position: 1; color: GlassTokens.dialGradEnd }
        }
    }

    Rectangle {
        objectName: "zeroMark"
        x: slider.zeroX - width / 2
        y: slider.height / 2 + 3 - height / 2
        width: 1
        height: 8
        color: GlassTokens.sliderZeroTick
    }

    EQKnob {
        objectName: "knob"
        x: slider.valueX - width / 2
        y: (slider.height - height) / 2
        diameter: 14
    }

    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => slider.change(EQRules.preampForDrag(mouse.x, width, slider.lower, slider.upper))
        onPositionChanged: mouse => slider.change(EQRules.preampForDrag(mouse.x, width, slider.lower, slider.upper))
    }
}
