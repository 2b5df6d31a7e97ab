import QtQuick
import QtQuick.Controls
import Quilmer

// Pull-to-refresh around the ListView or GridView made from `view`. Pull the list
// down past the threshold, by dragging with the mouse or a finger or with the
// wheel or touchpad at the top, and let go: `refresh` runs. The indicator says
// "Refreshing..." until the refresh has really ended and then what came of it.
//
// `refresh` is a function returning either a task with then() (resolving to
// false on failure) or a plain result.
Item {
    id: root

    property var refresh: null
    property real threshold: 70
    property real indicatorHeight: 56

    // idle, pulling, ready, refreshing, succeeded, failed
    property string status: "idle"
    property date lastUpdated
    property bool updatedOnce: false

    // The list or grid, filling the area; made again when it changes.
    property Component view
    readonly property ItemView flickable: _shownView
    property ItemView _shownView: null

    property real wheelPull: 0
    readonly property real dragPull: flickable ? Math.max(0, flickable.originY - flickable.contentY - flickable.topMargin) : 0
    readonly property real pull: Math.max(dragPull, wheelPull)
    readonly property bool busy: status === "refreshing" || status === "succeeded" || status === "failed"

    readonly property string statusText: {
        switch (status) {
        case "pulling": return qsTr("Pull to refresh")
        case "ready": return qsTr("Release ready")
        case "refreshing": return qsTr("Refreshing...")
        case "succeeded": return qsTr("Succeeded")
        case "failed": return qsTr("Failed")
        }
        return ""
    }

    clip: true

    function begin() {
        root.status = "refreshing"
        root.wheelPull = 0
        root.flickable.topMargin = root.indicatorHeight
        root.flickable.contentY = root.flickable.originY - root.indicatorHeight
        let outcome
        try {
            outcome = root.refresh ? root.refresh() : true
        } catch (e) {
            console.warn("refresh failed:", e)
            outcome = false
        }
        if (outcome !== null && outcome !== undefined && typeof outcome.then === "function")
            outcome.then(function (ok) { root.finish(ok !== false) })
        else
            root.finish(outcome !== false)
    }

    function finish(ok) {
        root.status = ok ? "succeeded" : "failed"
        root.lastUpdated = new Date()
        root.updatedOnce = true
        closeTimer.restart()
    }

    onPullChanged: {
        if (root.busy)
            return
        if (root.pull <= 0)
            root.status = "idle"
        else
            root.status = root.pull >= root.threshold ? "ready" : "pulling"
    }

    Timer {
        id: closeTimer
        interval: 1000
        onTriggered: {
            root.status = "idle"
            if (root.flickable) {
                root.flickable.topMargin = 0
                if (root.flickable.contentY < root.flickable.originY)
                    root.flickable.contentY = root.flickable.originY
            }
        }
    }

    Connections {
        target: root.flickable
        function onDraggingChanged() {
            if (!root.flickable.dragging && root.status === "ready")
                root.begin()
        }
    }

    // The wheel cannot drag a list past its top, so pulling by wheel is counted here;
    // a short pause in the wheel acts as letting go.
    WheelHandler {
        parent: holder
        target: null
        onWheel: function (event) {
            const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
            const atTop = root.flickable.atYBeginning || root.flickable.contentY <= root.flickable.originY
            if (root.busy || !atTop || (dy <= 0 && root.wheelPull <= 0)) {
                event.accepted = false
                return
            }
            root.wheelPull = Math.max(0, Math.min(root.threshold * 1.5, root.wheelPull + dy))
            wheelRelease.restart()
        }
    }
    Timer {
        id: wheelRelease
        interval: 250
        onTriggered: {
            if (root.status === "ready")
                root.begin()
            else
                root.wheelPull = 0
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        transform: Translate { y: root.wheelPull }
        // Made by a Repeater of one, not a Loader: only a Repeater makes a component
        // that reads the ids of the screen it comes from. A focus scope, as a Loader is.
        FocusScope {
            id: viewPlace
            anchors.fill: parent
            Repeater {
                model: 1
                delegate: root.view
                onItemAdded: (index, item) => {
                    item.anchors.fill = viewPlace
                    root._shownView = item as ItemView
                }
                onItemRemoved: (index, item) => {
                    if (root._shownView === item)
                        root._shownView = null
                }
            }
        }
    }

    Column {
        id: indicator
        objectName: "refreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(root.pull, root.busy ? root.indicatorHeight : 0) - height - 8
        visible: root.status !== "idle"
        spacing: 2

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            BusyIndicator {
                width: 20; height: 20
                visible: root.status === "refreshing"
                running: visible
            }
            MaterialIcon {
                visible: root.status !== "refreshing"
                size: 20
                name: root.status === "succeeded" ? "done" : root.status === "failed" ? "error_outline"
                                                  : root.status === "ready" ? "arrow_upward" : "arrow_downward"
                color: Theme.colorOnSurfaceVariant
            }
            Label {
                text: root.statusText
                color: Theme.colorOnSurfaceVariant
                Accessible.name: text
            }
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.updatedOnce
            text: qsTr("Last updated at %1").arg(Qt.formatTime(root.lastUpdated, "h:mm"))
            font.pixelSize: 12
            color: Theme.outline
        }
    }
}
