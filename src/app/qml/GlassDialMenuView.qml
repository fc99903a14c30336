import QtQuick
import Kelvane 1.0

// The screen switcher: exactly one screen shows; the dial slides to and from
// the left, the setup guide and the equalizer to and from the right, fading.
Item {
    id: switcher
    required property var viewState
    readonly property string screenName: GlassRules.screenName(viewState.screen)
    clip: true

    component ScreenSlot: Item {
        id: slot
        property bool current: false
        property int side: 1
        // Every slot is a child of the switcher; an inline component sees no outer id.
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        x: current ? 0 : side * width
        opacity: current ? 1 : 0
        visible: opacity > 0
        Behavior on x { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    }

    ScreenSlot {
        objectName: "dialSlot"
        current: switcher.screenName === "dial"
        side: -1
        GlassDialScreen {
            objectName: "dialScreen"
            viewState: switcher.viewState
        }
    }
    ScreenSlot {
        id: setupSlot
        objectName: "setupSlot"
        current: switcher.screenName === "setup"
        Loader {
            active: setupSlot.visible
            Component.onCompleted: setSource("SetupGuideView.qml", { viewState: switcher.viewState })
        }
    }
    ScreenSlot {
        id: equalizerSlot
        objectName: "equalizerSlot"
        current: switcher.screenName === "equalizer"
        Loader {
            active: equalizerSlot.visible
            Component.onCompleted: setSource("EqualizerDetailView.qml", { viewState: switcher.viewState })
        }
    }
}
