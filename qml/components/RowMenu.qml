import QtQuick
import QtQuick.Controls
import Quilmer

// The context menu of an entry's row or tile, one for a whole list, made the first
// time it opens: a right click, a long press, the Menu key or Shift+F10 on a row
// opens it there (openAt). What it offers: marking the entry heard (a video: seen)
// to its end, or not.
Item {
    id: root
    // Called with true or false when the listener marks the entry.
    property var onMark: null
    property bool isVideo: false
    property bool finished: false

    function openAt(item, x, y, isVideo, finished, onMark) {
        root.isVideo = isVideo
        root.finished = finished
        root.onMark = onMark
        popup.open()
        popup.made.parent = item
        popup.made.x = x
        popup.made.y = y
    }

    OnDemandPopup {
        id: popup
        parentItem: root
        popup: Component {
            Menu {
                objectName: "rowMenu"
                Accessible.name: qsTr("操作")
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
