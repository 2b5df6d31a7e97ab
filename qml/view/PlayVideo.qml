import QtQuick
import QtQuick.Controls
import Quilmer

// The video player page for one video of the video catalogue (player to come).
Page {
    id: page
    background: Rectangle { color: Theme.surface }
    property string id

    header: TitleBar { title: "视频播放"; showBack: true }

    Label {
        anchors.centerIn: parent
        text: "Loading"
        Accessible.name: text
    }
}
