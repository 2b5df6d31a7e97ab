pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilmer
import Quilmer.Audio

// The transport controls, by name: "Previous", "Play/Pause", "Next"; any other
// name leaves an empty place. The full form sits on the now-playing page, the
// compact one in the mini player.
Row {
    id: root
    property bool compact: false
    property var buttons: ["Previous", "Play/Pause", "Next"]

    readonly property int skipIconSize: compact ? 25 : 45
    readonly property int playBoxSize: compact ? 40 : 70
    readonly property int playIconSize: compact ? 25 : 50

    spacing: compact ? 0 : 12
    // On the now-playing page a click leaves the keyboard's focus where it was, so
    // Space still plays and pauses; Tab reaches every button.
    readonly property int buttonFocusPolicy: compact ? Qt.StrongFocus : Qt.TabFocus

    // The play/pause button while one is named: it sets itself here when made,
    // and the property goes back to null when it goes.
    property Item playPauseButton: null

    // Gives play/pause the focus; whether there is one.
    function focusPlayButton() {
        if (!playPauseButton)
            return false
        playPauseButton.forceActiveFocus(Qt.OtherFocusReason)
        return true
    }

    // One place per name. Each kind is made by a Repeater of its own, of one
    // control for its name and none for any other (a Loader cannot make this
    // file's components); an unknown name leaves the place empty and sizeless.
    Repeater {
        id: transport
        model: root.buttons
        delegate: Row {
            id: slot
            required property string modelData
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined

            Repeater {
                model: slot.modelData === "Previous" ? 1 : 0
                ToolButton {
                    focusPolicy: root.buttonFocusPolicy
                    Accessible.name: qsTr("上一首")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name + " (P)"
                    enabled: !PageManager.isFirstSong
                    implicitWidth: root.skipIconSize + 16
                    implicitHeight: root.skipIconSize + 16
                    contentItem: MaterialIcon { name: "skip_previous"; size: root.skipIconSize; opacity: parent.enabled ? 1 : 0.38 }
                    onClicked: PageManager.previous()
                }
            }
            Repeater {
                model: slot.modelData === "Play/Pause" ? 1 : 0
                Item {
                    id: playBox
                    readonly property bool showsPause: PageManager.playButton === PlayerStates.ButtonState.Playing
                    implicitWidth: root.playBoxSize
                    implicitHeight: root.playBoxSize
                    Component.onCompleted: root.playPauseButton = playPause

                    // While loading, a spinner turns around a play button that still works.
                    BusyIndicator {
                        objectName: "playSpinner"
                        anchors.fill: parent
                        running: PageManager.playButton === PlayerStates.ButtonState.Loading
                        visible: running
                    }
                    CircleButton {
                        id: playPause
                        objectName: "playPauseButton"
                        focusPolicy: root.buttonFocusPolicy
                        anchors.centerIn: parent
                        width: root.compact ? root.playBoxSize : root.playBoxSize - 8
                        height: width
                        fill: root.compact ? "transparent" : Theme.primaryFixed
                        Accessible.name: playBox.showsPause ? qsTr("暂停") : qsTr("播放")
                        ToolTip.visible: hovered
                        ToolTip.text: Accessible.name + " (Space)"
                        contentItem: MaterialIcon {
                            name: playBox.showsPause ? "pause" : "play_arrow"
                            size: root.playIconSize
                            color: root.compact ? Theme.colorOnSurface : Theme.colorOnPrimaryFixedVariant
                        }
                        onClicked: playBox.showsPause ? PageManager.pause() : PageManager.play()
                    }
                }
            }
            Repeater {
                model: slot.modelData === "Next" ? 1 : 0
                ToolButton {
                    focusPolicy: root.buttonFocusPolicy
                    Accessible.name: qsTr("下一首")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name + " (N)"
                    enabled: !PageManager.isLastSong
                    implicitWidth: root.skipIconSize + 16
                    implicitHeight: root.skipIconSize + 16
                    contentItem: MaterialIcon { name: "skip_next"; size: root.skipIconSize; opacity: parent.enabled ? 1 : 0.38 }
                    onClicked: PageManager.next()
                }
            }
        }
    }
}
