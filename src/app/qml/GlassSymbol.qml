import QtQuick
import QtQuick.Shapes

// A named line symbol drawn in a size x size box, standing in for the platform symbol set.
// Unknown names draw nothing.
Item {
    id: symbol

    property string name: ""
    property real size: 12
    property int weight: Font.Normal
    property color color: "black"

    implicitWidth: size
    implicitHeight: size

    readonly property real lineWidth: size * (weight >= Font.DemiBold ? 0.13 : 0.09)
    readonly property real s: size

    Shape {
        anchors.fill: parent
        antialiasing: true

        // chevron.left
        ShapePath {
            strokeColor: symbol.name === "chevron.left" ? symbol.color : "transparent"
            strokeWidth: symbol.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: symbol.s * 0.62; startY: symbol.s * 0.2
            PathLine { x: symbol.s * 0.32; y: symbol.s * 0.5 }
            PathLine { x: symbol.s * 0.62; y: symbol.s * 0.8 }
        }

        // display: a screen on a stand
        ShapePath {
            strokeColor: symbol.name === "display" ? symbol.color : "transparent"
            strokeWidth: symbol.lineWidth
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            startX: symbol.s * 0.08; startY: symbol.s * 0.15
            PathLine { x: symbol.s * 0.92; y: symbol.s * 0.15 }
            PathLine { x: symbol.s * 0.92; y: symbol.s * 0.7 }
            PathLine { x: symbol.s * 0.08; y: symbol.s * 0.7 }
            PathLine { x: symbol.s * 0.08; y: symbol.s * 0.15 }
            PathMove { x: symbol.s * 0.5; y: symbol.s * 0.7 }
            PathLine { x: symbol.s * 0.5; y: symbol.s * 0.88 }
            PathMove { x: symbol.s * 0.3; y: symbol.s * 0.88 }
            PathLine { x: symbol.s * 0.7; y: symbol.s * 0.88 }
        }

        // arrow.clockwise: three quarters of a circle with an arrow head at the top
        ShapePath {
            strokeColor: symbol.name === "arrow.clockwise" ? symbol.color : "transparent"
            strokeWidth: symbol.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: symbol.s * 0.5; startY: symbol.s * 0.15
            PathArc {
                x: symbol.s * 0.15; y: symbol.s * 0.5
                radiusX: symbol.s * 0.35; radiusY: symbol.s * 0.35
                useLargeArc: true
            }
            PathMove { x: symbol.s * 0.38; y: symbol.s * 0.03 }
            PathLine { x: symbol.s * 0.52; y: symbol.s * 0.15 }
            PathLine { x: symbol.s * 0.38; y: symbol.s * 0.28 }
        }

        // exclamationmark.triangle
        ShapePath {
            strokeColor: symbol.name === "exclamationmark.triangle" ? symbol.color : "transparent"
            strokeWidth: symbol.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: symbol.s * 0.5; startY: symbol.s * 0.08
            PathLine { x: symbol.s * 0.95; y: symbol.s * 0.9 }
            PathLine { x: symbol.s * 0.05; y: symbol.s * 0.9 }
            PathLine { x: symbol.s * 0.5; y: symbol.s * 0.08 }
            PathMove { x: symbol.s * 0.5; y: symbol.s * 0.38 }
            PathLine { x: symbol.s * 0.5; y: symbol.s * 0.6 }
            PathMove { x: symbol.s * 0.5; y: symbol.s * 0.75 }
            PathLine { x: symbol.s * 0.5; y: symbol.s * 0.76 }
        }

        // info.circle
        ShapePath {
            strokeColor: symbol.name === "info.circle" ? symbol.color : "transparent"
            strokeWidth: symbol.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: symbol.s * 0.5; startY: symbol.s * 0.06
            PathArc {
                x: symbol.s * 0.5; y: symbol.s * 0.94
                radiusX: symbol.s * 0.44; radiusY: symbol.s * 0.44
            }
            PathArc {
                x: symbol.s * 0.5; y: symbol.s * 0.06
                radiusX: symbol.s * 0.44; radiusY: symbol.s * 0.44
            }
            PathMove { x: symbol.s * 0.5; y: symbol.s * 0.45 }
            PathLine { x: symbol.s * 0.5; y: symbol.s * 0.72 }
            PathMove { x: symbol.s * 0.5; y: symbol.s * 0.29 }
            PathLine { x: symbol.s * 0.5; y: symbol.s * 0.3 }
        }
    }
}
