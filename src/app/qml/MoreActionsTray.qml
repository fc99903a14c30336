import QtQuick
import Kelvane 1.0

// The tray of more actions over the chip row; each row hides it before its action.
Item {
    id: tray
    required property var viewState
    property bool shown: false
    // The card plus the reach of its shadow.
    width: 168 + 20
    height: rows.implicitHeight + 10 + 20
    visible: opacity > 0
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.96
    transformOrigin: Item.BottomRight
    Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
    Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }

    GlassTrayCard { anchors.fill: parent }

    component TrayButton: Item {
        id: row
        property string icon
        property string title
        signal triggered()
        width: 158
        height: 30
        Accessible.role: Accessible.Button
        Accessible.name: title
        Rectangle { anchors.fill: parent; radius: 7; color: hover.containsMouse ? GlassTokens.trayRowHover : GlassTokens.trayRowIdle }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            spacing: 7
            GlassSymbolIcon { width: 14; height: 12; anchors.verticalCenter: parent.verticalCenter; name: row.icon; color: GlassTokens.foreground }
            Text { textFormat: Text.PlainText; text: row.title; font.pointSize: 11 * 0.75; font.weight: Font.Medium; color: GlassTokens.foreground }
        }
        MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true; onClicked: row.triggered() }
    }

    Column {
        id: rows
        x: 10 + 5
        y: 4 + 5
        spacing: 2
        TrayButton { objectName: "traySetupGuide"; icon: "sparkles"; title: GlassRules.text("traySetupGuide"); onTriggered: tray.viewState.openSetupGuideFromMore() }
        TrayButton { objectName: "trayCopyLogs"; icon: "doc.on.doc"; title: GlassRules.text("trayCopyLogs"); onTriggered: tray.viewState.copyDiagnosticsFromMore() }
        TrayButton { objectName: "traySoundSettings"; icon: "speaker.wave.2"; title: GlassRules.text("traySoundSettings"); onTriggered: tray.viewState.openSettingsFromMore() }
        TrayButton { objectName: "trayStartAtLogin"; icon: "gearshape"; title: tray.viewState.startAtLoginTitle; onTriggered: tray.viewState.toggleStartAtLoginFromMore() }
        Item { width: 158; height: 5; Rectangle { anchors.centerIn: parent; width: parent.width - 8; height: 1; color: GlassTokens.hairline } }
        TrayButton { objectName: "trayQuit"; icon: "power"; title: GlassRules.text("trayQuit"); onTriggered: tray.viewState.quit() }
    }
}
