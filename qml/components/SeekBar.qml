import QtQuick
import QtQuick.Controls
import Quilmer
import "PixelSteps.js" as PixelSteps
import "TimeText.js" as TimeText

// The audio seek bar: played part in the red accent, buffered part, a thumb with a
// glow, and the position and total under the bar. Dragging or tapping seeks; with
// the focus, ← and → seek 5 s, Page Up and Page Down 30 s, Home and End to the ends.
// A screen reader reads it as a slider in seconds.
Item {
    id: root
    property real current: 0
    property real buffered: 0
    property real total: 0
    signal seekRequested(real positionMs)

    // What the accessibility bridge reads of a slider, in seconds.
    readonly property real value: Math.floor(shownPosition / 1000)
    readonly property real from: 0
    readonly property real to: Math.max(0, Math.floor(total / 1000))
    readonly property real stepSize: 5

    implicitHeight: 44
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: qsTr("进度")
    Accessible.focusable: true

    function seekBy(ms: real): void {
        if (total > 0)
            seekRequested(Math.max(0, Math.min(total, current + ms)))
    }
    Keys.onPressed: (event) => {
        const steps = { [Qt.Key_Left]: -5000, [Qt.Key_Down]: -5000, [Qt.Key_Right]: 5000, [Qt.Key_Up]: 5000,
                        [Qt.Key_PageDown]: -30000, [Qt.Key_PageUp]: 30000 }
        if (event.key in steps)
            seekBy(steps[event.key])
        else if (event.key === Qt.Key_Home)
            seekRequested(0)
        else if (event.key === Qt.Key_End && total > 0)
            seekRequested(total)
        else
            return
        event.accepted = true
    }

    readonly property real shownPosition: area.pressed ? area.dragPosition : current
    // The parts end on whole pixels, so a new position changes them (and the window
    // draws) only when a part grows by a pixel.
    readonly property int playedPixels: PixelSteps.filled(shownPosition, total, track.width)
    readonly property int bufferedPixels: PixelSteps.filled(buffered, total, track.width)

    Item {
        id: track
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        y: 8
        height: 3

        Rectangle { anchors.fill: parent; radius: 1.5; color: Qt.alpha(Theme.primary, 0.24) }
        Rectangle { width: root.bufferedPixels; height: parent.height; radius: 1.5; color: Qt.alpha(Theme.primary, 0.24) }
        Rectangle { objectName: "playedPart"; width: root.playedPixels; height: parent.height; radius: 1.5; color: Theme.redAccent }
        Rectangle {
            // the glow around the thumb while it is held, radius 30
            visible: area.pressed
            width: 60; height: 60; radius: 30
            x: root.playedPixels - width / 2
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.alpha(Theme.primary, 0.16)
        }
        Rectangle {
            width: 10; height: 10; radius: 5
            x: root.playedPixels - width / 2
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.primary
        }
    }

    MouseArea {
        id: area
        objectName: "seekArea"
        property real dragPosition: 0
        x: track.x
        width: track.width
        height: 24
        preventStealing: true
        function positionAt(mouseX: real): real { return Math.max(0, Math.min(1, mouseX / width)) * root.total }
        onPressed: (mouse) => dragPosition = positionAt(mouse.x)
        onPositionChanged: (mouse) => dragPosition = positionAt(mouse.x)
        onReleased: (mouse) => root.seekRequested(positionAt(mouse.x))
    }

    Label {
        objectName: "positionLabel"
        anchors.left: parent.left
        y: 20
        text: TimeText.format(root.shownPosition)
        font.pixelSize: 12
        color: Theme.colorOnSurfaceVariant
    }
    Label {
        objectName: "totalLabel"
        anchors.right: parent.right
        y: 20
        text: TimeText.format(root.total)
        font.pixelSize: 12
        color: Theme.colorOnSurfaceVariant
    }
}
