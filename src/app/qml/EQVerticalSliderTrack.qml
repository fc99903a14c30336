import QtQuick
import Kelvane 1.0

// A band's vertical track: rail, zero line, the fill from zero to the value, and the knob.
Item {
    id: track

    property real value: 0
    // The profile is on; off draws the fill faint and the knob dot grey.
    property bool profileEnabled: true
    property bool focused: false
    property real lower: -12
    property real upper: 12

    readonly property real zeroY: EQRules.trackZeroY(lower, upper, height)
    readonly property real valueY: EQRules.trackValueY(value, lower, upper, height)
    readonly property bool showsFill: value !== 0

    Rectangle {
        objectName: "rail"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 3
        height: parent.height
        radius: width / 2
        color: GlassTokens.sliderTrack
    }

    Rectangle {
        objectName: "zeroLine"
        x: (track.width - width) / 2
        y: track.zeroY - height / 2
        width: 12
        height: 1
        color: GlassTokens.bandZeroLine
    }

    Rectangle {
        objectName: "fill"
        visible: track.showsFill
        x: (track.width - width) / 2
        y: Math.min(track.zeroY, track.valueY)
        width: 3
        height: Math.abs(track.zeroY - track.valueY)
        radius: width / 2
        opacity: EQRules.fillOpacity(track.profileEnabled)
        gradient: Gradient {
            GradientStop { position: 0; color: GlassTokens.dialGradStart }
            GradientStop { position: 1; color: GlassTokens.dialGradEnd }
        }
    }

    EQKnob {
        objectName: "knob"
        x: (track.width - width) / 2
        y: track.valueY - height / 2
        diameter: 16
        borderWidth: track.focused ? 1.5 : 0.5
        borderColor: track.focused ? GlassTokens.knobFocusBorder : GlassTokens.knobBorder

        Rectangle {
            objectName: "knobDot"
            readonly property bool tinted: track.showsFill && track.profileEnabled
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 3
            color: tinted ? GlassTokens.clear : GlassTokens.knobDot
            gradient: tinted ? dotGradient : null
            Gradient {
                id: dotGradient
                GradientStop { position: 0; color: GlassTokens.dialGradStart }
                GradientStop { position: 1; color: GlassTokens.dialGradEnd }
            }
        }
    }
}
