import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Audio

// What a listener sets on the now-playing page: volume (with mute), speed, the
// sleep timer and the queue. A click leaves the keyboard's focus where it was, so
// Space still plays and pauses; Tab reaches every control.
RowLayout {
    id: root
    signal queueRequested()
    spacing: 4

    ToolButton {
        focusPolicy: Qt.TabFocus
        objectName: "muteButton"
        Accessible.name: PageManager.muted ? qsTr("取消静音") : qsTr("静音")
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name + " (M)"
        contentItem: MaterialIcon { name: PageManager.muted || PageManager.volume === 0 ? "volume_off" : "volume_up" }
        onClicked: PageManager.setMuted(!PageManager.muted)
    }
    Slider {
        id: volume
        focusPolicy: Qt.TabFocus
        objectName: "volumeSlider"
        Layout.fillWidth: true
        Layout.minimumWidth: 60
        from: 0
        to: 1
        stepSize: 0.05
        value: PageManager.volume
        Accessible.name: qsTr("音量")
        onMoved: PageManager.setVolume(value)
        // The wheel turns the volume up and down over the slider.
        WheelHandler {
            onWheel: (event) => PageManager.setVolume(Math.max(0, Math.min(1, PageManager.volume + (event.angleDelta.y > 0 ? 0.05 : -0.05))))
        }
    }
    ToolButton {
        id: speedButton
        focusPolicy: Qt.TabFocus
        objectName: "speedButton"
        text: PageManager.speed + "x"
        font.capitalization: Font.MixedCase
        Accessible.name: qsTr("播放速度 %1").arg(text)
        onClicked: speedMenu.open()
        OnDemandPopup {
            id: speedMenu
            parentItem: speedButton
            popup: Component {
                Menu {
                    title: qsTr("播放速度")
                    Repeater {
                        model: PageManager.speeds()
                        MenuItem {
                            required property real modelData
                            text: modelData + "x"
                            checkable: true
                            checked: Math.abs(PageManager.speed - modelData) < 0.001
                            onTriggered: PageManager.setSpeed(modelData)
                        }
                    }
                }
            }
        }
    }
    ToolButton {
        id: sleepButton
        focusPolicy: Qt.TabFocus
        objectName: "sleepButton"
        Accessible.name: SleepTimer.active ? qsTr("睡眠定时 %1").arg(shownRemaining) : qsTr("睡眠定时")
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        readonly property string shownRemaining: SleepTimer.untilEndOfItem ? qsTr("本集结束时") : TimeText.format(SleepTimer.remainingMs)
        contentItem: RowLayout {
            spacing: 4
            MaterialIcon { name: "bedtime"; color: SleepTimer.active ? Theme.primary : Theme.colorOnSurface }
            Label {
                objectName: "sleepRemaining"
                visible: SleepTimer.active
                text: sleepButton.shownRemaining
                color: Theme.primary
            }
        }
        onClicked: sleepMenu.open()
        OnDemandPopup {
            id: sleepMenu
            parentItem: sleepButton
            popup: Component {
                Menu {
                    title: qsTr("睡眠定时")
                    Repeater {
                        model: [15, 30, 45, 60]
                        MenuItem {
                            required property int modelData
                            text: qsTr("%1 分钟").arg(modelData)
                            onTriggered: SleepTimer.start(modelData)
                        }
                    }
                    MenuItem {
                        text: qsTr("本集结束时")
                        onTriggered: SleepTimer.startUntilEndOfItem()
                    }
                    MenuSeparator {}
                    MenuItem {
                        text: qsTr("关闭")
                        enabled: SleepTimer.active
                        onTriggered: SleepTimer.cancel()
                    }
                }
            }
        }
    }
    ToolButton {
        focusPolicy: Qt.TabFocus
        objectName: "sleepCancel"
        visible: SleepTimer.active
        Accessible.name: qsTr("取消睡眠定时")
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        contentItem: MaterialIcon { name: "close"; size: 20 }
        onClicked: SleepTimer.cancel()
    }
    ToolButton {
        focusPolicy: Qt.TabFocus
        objectName: "queueButton"
        Accessible.name: qsTr("播放队列")
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        contentItem: MaterialIcon { name: "queue_music" }
        onClicked: root.queueRequested()
    }
}
