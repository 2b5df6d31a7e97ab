import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Interaction

// The keyboard focus, drawn once for the whole window: a ring around the control
// that has the focus, shown only while the keyboard is in use. It follows the
// control as its list scrolls or its page slides, and is cut to the views the
// control lies in, so a half-scrolled row is not ringed over the bar above it.
Item {
    id: indicator
    required property Window window
    property bool shown: false

    objectName: "focusRing"
    parent: Overlay.overlay
    z: 1e6 // over pop-ups too: the focus may be in a menu
    visible: shown && KeyboardFocus.visible

    function place() {
        const item = window.activeFocusItem
        if (!item || !item.visible || !KeyboardFocus.showsFocus(item)) {
            shown = false
            return
        }
        let r = item.mapToItem(parent, 0, 0, item.width, item.height)
        let x0 = r.x - 3, y0 = r.y - 3, x1 = r.x + r.width + 3, y1 = r.y + r.height + 3
        for (let p = item.parent; p; p = p.parent) {
            if (!p.clip)
                continue
            const c = p.mapToItem(parent, 0, 0, p.width, p.height)
            x0 = Math.max(x0, c.x); y0 = Math.max(y0, c.y)
            x1 = Math.min(x1, c.x + c.width); y1 = Math.min(y1, c.y + c.height)
        }
        shown = x1 - x0 > 6 && y1 - y0 > 6
        x = x0; y = y0; width = x1 - x0; height = y1 - y0
    }

    // Every frame while the keyboard is in use: a list scrolls or a page slides
    // without the focus changing. A pointer user's frames (a playing video) pay nothing.
    Connections {
        target: indicator.window
        enabled: KeyboardFocus.visible
        function onAfterAnimating() { indicator.place() }
        function onActiveFocusItemChanged() { indicator.place() }
    }
    Connections {
        target: KeyboardFocus
        function onVisibleChanged() { indicator.place() }
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.focusRing
        // A light inner line keeps the ring apart from a dark picture under it.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: "#FFFFFF"
        }
    }
}
