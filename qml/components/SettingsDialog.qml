import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Common
import Quilmer.Platform

// The listener's settings, kept in the config file.
Dialog {
    id: dialog
    objectName: "settingsDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    title: Texts.settings
    standardButtons: Dialog.Close
    onOpened: keepPlaying.forceActiveFocus(Qt.OtherFocusReason)

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        Switch {
            id: keepPlaying
            objectName: "keepPlayingSwitch"
            Layout.fillWidth: true
            text: Texts.keepPlayingWhenClosed
            checked: KeepPlaying.enabled
            onToggled: KeepPlaying.enabled = checked
            Accessible.name: text
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            // Without a tray to come back from, closing still quits: it says so.
            text: KeepPlaying.enabled && !KeepPlaying.trayShown ? Texts.keepPlayingNoTray : Texts.keepPlayingInTray
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.colorOnSurfaceVariant
        }
        Switch {
            objectName: "liveNoticesSwitch"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: Texts.liveNotices
            checked: ListenerSettings.liveNotices
            onToggled: ListenerSettings.liveNotices = checked
            Accessible.name: text
        }
    }
}
