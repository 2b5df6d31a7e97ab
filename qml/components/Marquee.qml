import QtQuick
import QtQuick.Controls
import Quilmer

// One line of text that scrolls from right to left at 50 px/s when it is wider than
// its space, pausing 3 s after each pass; a text that fits stands still.
Item {
    id: root
    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    readonly property bool scrolling: label.implicitWidth > width
    // The text is on its way across (or waiting between passes).
    readonly property bool moving: passes.running

    implicitHeight: label.implicitHeight
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Label {
        id: label
        x: root.scrolling ? 0 : Math.max(0, (root.width - implicitWidth) / 2)
        textFormat: Text.PlainText
        Accessible.ignored: true
    }

    SequentialAnimation {
        id: passes
        running: root.scrolling && root.visible
        loops: Animation.Infinite
        onStopped: label.x = root.scrolling ? 0 : Math.max(0, (root.width - label.implicitWidth) / 2)
        PauseAnimation { duration: 3000 }
        NumberAnimation {
            target: label
            property: "x"
            from: 0
            to: -label.implicitWidth
            duration: label.implicitWidth / 50 * 1000
        }
        NumberAnimation {
            target: label
            property: "x"
            from: root.width
            to: 0
            duration: root.width / 50 * 1000
        }
    }
}
