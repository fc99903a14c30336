import QtQuick
import Kelvane 1.0

// A white slider knob with its soft drop shadow; children sit on it.
Item {
    id: knob

    property real diameter: 16
    property real borderWidth: 0.5
    property color borderColor: GlassTokens.knobBorder

    width: diameter
    height: diameter

    // The shadow: black at 0.25 with a radius of 1, offset 1 down, as two soft rings.
    Rectangle {
        x: -0.5
        y: 0.5
        width: knob.diameter + 1
        height: width
        radius: width / 2
        color: GlassTokens.knobShadow
    }
    Rectangle {
        y: 1
        width: knob.diameter
        height: width
        radius: width / 2
        color: GlassTokens.knobShadowNear
    }
    Rectangle {
        width: knob.diameter
        height: width
        radius: width / 2
        color: GlassTokens.white
        border.width: knob.borderWidth
        border.color: knob.borderColor
    }
}
