import QtQuick
import QtQuick.Controls

// A known scene for checking the harness's own input paths (click, wheel, drag,
// key) independently of the app's screens.
ApplicationWindow {
    id: window
    title: "e2e probe"
    width: 420
    height: 780
    visible: true

    property string status: "ready"

    header: TabBar {
        id: tabs
        TabButton { text: "视频"; onClicked: window.status = "tab 视频" }
        TabButton { text: "音频"; onClicked: window.status = "tab 音频" }
    }

    // Keys not taken by the focused control bubble up to here.
    Item {
        anchors.fill: parent
        Keys.onPressed: (event) => window.status = "key " + event.key

    Column {
        id: top
        width: parent.width
        Label {
            text: window.status
            Accessible.name: "status: " + text
        }
        Button {
            text: "点我"
            focus: true
            onClicked: window.status = "button"
        }
    }

    ListView {
        id: list
        anchors { top: top.bottom; bottom: parent.bottom; left: parent.left; right: parent.right }
        clip: true
        model: 60
        Accessible.role: Accessible.List
        Accessible.name: "rows"
        delegate: ItemDelegate {
            width: ListView.view.width
            text: "行 " + index
            onClicked: window.status = "row " + index
        }
        onDragEnded: if (contentY < originY - 80) window.status = "pulled"
    }
    }
}
