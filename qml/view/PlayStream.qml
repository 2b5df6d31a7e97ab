import QtQuick
import QtQuick.Controls
import Quilmer

// The live player page for one stream of the live catalogue (player to come).
Page {
    id: page
    background: Rectangle { color: Theme.surface }
    property string id

    header: TitleBar { title: "直播"; showBack: true }

    Label {
        anchors.centerIn: parent
        text: "Loading"
        Accessible.name: text
    }
}
