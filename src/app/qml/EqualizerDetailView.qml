import QtQuick
import QtQuick.Layouts
import Kelvane 1.0

// The equalizer screen: header, then the equalizer of the current output when the software
// pipeline runs it, else why not and what to do. Every value goes to the controller through
// the view state; the controls show it once the next snapshot arrives.
Item {
    id: screen

    required property GlassDialViewState viewState

    readonly property var snapshot: viewState.snapshot
    readonly property var profile: snapshot.eqProfile
    readonly property bool available: snapshot.eqAvailable
    readonly property real panelHeight: EQRules.panelHeight(available, snapshot.eqBoostHintVisible)
    readonly property string tone: available ? "equalizer" : "unavailable"

    width: 344
    height: panelHeight

    GlassPanel {
        objectName: "card"
        height: screen.panelHeight
        tone: screen.tone

        ColumnLayout {
            width: 344
            height: screen.panelHeight
            spacing: 0

            EqualizerHeader {
                Layout.fillWidth: true
                viewState: screen.viewState
            }

            EqualizerAvailableBody {
                visible: screen.available
                Layout.fillWidth: true
                Layout.fillHeight: true
                viewState: screen.viewState
            }

            EqualizerUnavailableBody {
                visible: !screen.available
                Layout.fillWidth: true
                Layout.fillHeight: true
                viewState: screen.viewState
            }
        }
    }
}
