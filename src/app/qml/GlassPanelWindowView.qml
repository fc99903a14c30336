import QtQuick
import Kelvane 1.0

// The panel window's root: the arrow pointing at the tray icon and the card
// with the current screen, overlapping by one point.
Item {
    id: root
    required property var viewState
    // Set by the panel when it is placed: a bottom tray gets the arrow below the card.
    property bool arrowPointsDown: false
    property bool arrowShown: true
    property real arrowOffset: 0
    property real arrowTipShift: 0
    readonly property real contentHeight: GlassRules.contentHeight(viewState.screen,
                                                                   viewState.snapshot.eqAvailable,
                                                                   viewState.snapshot.eqBoostHintVisible)
    width: 344
    height: GlassRules.windowHeight(contentHeight)

    GlassDialMenuView {
        id: screens
        objectName: "screens"
        viewState: root.viewState
        y: root.arrowPointsDown ? 0 : 11
        width: 344
        height: root.contentHeight
    }
    // What the last action did (copied, or no program to open), just above the chip row.
    Rectangle {
        objectName: "actionNotice"
        z: 2
        visible: root.viewState.actionNotice !== ""
        x: (root.width - width) / 2
        y: screens.y + screens.height - height - 92
        width: noticeText.implicitWidth + 24
        height: noticeText.implicitHeight + 12
        radius: height / 2
        color: GlassTokens.foreground
        Text {
            id: noticeText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.viewState.actionNotice
            font.pointSize: 10 * 0.75
            font.weight: Font.Medium
            color: GlassTokens.white
        }
    }
    GlassArrowShape {
        objectName: "arrow"
        visible: root.arrowShown
        z: 1
        // Wide enough for a leaning tip; the base stays 24 wide in the middle.
        width: 24 + 2 * Math.abs(root.arrowTipShift)
        height: 12
        pointsDown: root.arrowPointsDown
        tipShift: root.arrowTipShift
        x: (root.width - width) / 2 + root.arrowOffset
        y: root.arrowPointsDown ? root.contentHeight - 1 : 0
    }
}
