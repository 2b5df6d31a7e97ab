import QtQuick
import QtQuick.Controls
import Quilmer
import "WindowShown.js" as WindowShown

// One line of text that scrolls from right to left at 50 px/s when it is wider than
// its space, pausing 3 s after each pass; a text that fits stands still. It moves a
// whole pixel at a time, and only while it is on the screen: hidden, or in a hidden
// or minimised window, it waits at its start.
Item {
    id: root
    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    readonly property bool scrolling: label.implicitWidth > width
    // The text is on its way across (or waiting between passes).
    readonly property bool moving: scrolling && visible && WindowShown.shows(Window.visibility)

    implicitHeight: label.implicitHeight
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // Where the pass has taken the text; it is drawn at the whole pixel.
    QtObject { id: travel; property real x: 0 }
    onMovingChanged: {
        if (!moving) {
            pass.stop()
            travel.x = 0
        }
    }

    Label {
        id: label
        x: root.scrolling ? Math.round(travel.x) : Math.max(0, (root.width - implicitWidth) / 2)
        textFormat: Text.PlainText
        Accessible.ignored: true
    }

    // The pause is a timer, not a pause in the animation: a running animation has the
    // window wake for every frame of the display, even one that changes nothing.
    Timer {
        interval: 3000
        running: root.moving && !pass.running
        onTriggered: pass.start()
    }
    SequentialAnimation {
        id: pass
        NumberAnimation {
            target: travel
            property: "x"
            from: 0
            to: -label.implicitWidth
            duration: label.implicitWidth / 50 * 1000
        }
        NumberAnimation {
            target: travel
            property: "x"
            from: root.width
            to: 0
            duration: root.width / 50 * 1000
        }
    }
}
