import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Common

// The window's short messages (Notices), one at a time, each for a few seconds,
// in a dark bar near the bottom.
Rectangle {
    id: toast
    property var queue: []
    property string shown: ""

    function showNext() {
        if (shown !== "" || queue.length === 0)
            return
        shown = queue.shift()
        hideTimer.restart()
    }
    function takeNotices() {
        for (const text of Notices.take()) {
            if (text !== shown && !queue.includes(text))
                queue.push(text)
        }
        showNext()
    }

    objectName: "toast"
    visible: opacity > 0
    opacity: shown !== "" ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }
    width: Math.min(label.implicitWidth + 32, Window.width - 32)
    height: label.implicitHeight + 20
    radius: 8
    color: Theme.inverseSurface
    Accessible.role: Accessible.AlertMessage
    Accessible.name: shown

    Label {
        id: label
        anchors.centerIn: parent
        width: toast.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: toast.shown
        color: Theme.colorOnInverseSurface
    }
    Timer {
        id: hideTimer
        interval: 3500
        onTriggered: {
            toast.shown = ""
            toast.showNext()
        }
    }
    Connections {
        target: Notices
        function onPosted() { toast.takeNotices() }
    }
    Component.onCompleted: takeNotices()
}
