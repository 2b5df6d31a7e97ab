pragma ComponentBehavior: Bound
import QtQuick
import Quilmer
import "WindowShown.js" as WindowShown

// Three small bars in the red accent that move while `animating`: in a few steps a
// second, each bar to a height of its own, so the row has its window draw a few
// frames a second, not one per frame of the display. The bars stand still while
// not `animating`, and wait while they are not on the screen (hidden, or their
// window hidden or minimised).
Row {
    id: root
    property bool animating: false
    readonly property bool moving: animating && visible && WindowShown.shows(Window.visibility)
    // The steps so far; each bar goes through `levels` at a pace of its own.
    property int step: 0
    readonly property var levels: [0.5, 0.85, 0.35, 1.0, 0.6, 0.25, 0.75]

    spacing: 2
    height: 15
    Accessible.role: Accessible.Animation
    Accessible.name: animating ? qsTr("正在播放") : qsTr("已暂停")

    Timer {
        interval: 250
        repeat: true
        running: root.moving
        onTriggered: root.step += 1
    }

    Repeater {
        // Each bar's pace and starting place in `levels`.
        model: [{ pace: 1, from: 0 }, { pace: 3, from: 2 }, { pace: 2, from: 5 }]
        delegate: Item {
            id: bar
            required property var modelData
            width: 3
            height: root.height
            Rectangle {
                anchors.bottom: parent.bottom
                width: 3
                radius: 2
                color: Theme.redAccent
                height: Math.round(root.height * root.levels[(bar.modelData.from + bar.modelData.pace * root.step) % root.levels.length])
            }
        }
    }
}
