pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Interaction

// The context menu of an entry's row or tile, one for a whole list, made the first
// time it opens: a right click, a long press, the Menu key or Shift+F10 on a row
// opens it there (openAt). What it offers: marking the entry heard (a video: seen)
// to its end, or not.
Item {
    id: root
    anchors.fill: parent
    // Called with true or false when the listener marks the entry.
    property var onMark: null
    property bool isVideo: false
    property bool finished: false

    function openAt(item, x, y, isVideo, finished, onMark) {
        root.isVideo = isVideo
        root.finished = finished
        root.onMark = onMark
        // Opened over the whole list, at the row's point: a pop-up moved into a row
        // would tell a screen reader (and the tests) the row's place, not its own.
        const menu = popup.make()
        const at = item.mapToItem(root, x, y)
        menu.x = at.x
        menu.y = at.y
        menu.open()
        // Opened by a key, the keys go on in it, on its first entry.
        if (KeyboardFocus.visible)
            menu.currentIndex = 0
    }

    OnDemandPopup {
        id: popup
        parentItem: root
        popup: Component {
            Menu {
                objectName: "rowMenu"
                MenuItem {
                    readonly property string label: root.finished ? (root.isVideo ? qsTr("标为未看完") : qsTr("标为未听完"))
                                                                  : (root.isVideo ? qsTr("标为已看完") : qsTr("标为已听完"))
                    text: label
                    Accessible.name: label
                    onTriggered: if (root.onMark) root.onMark(!root.finished)
                }
            }
        }
    }
}
