import QtQuick
import Quilmer

// Three small bars in the red accent that move while `animating`.
Row {
    id: root
    property bool animating: false
    spacing: 2
    height: 15
    Accessible.role: Accessible.Animation
    Accessible.name: animating ? qsTr("正在播放") : qsTr("已暂停")

    Repeater {
        model: [520, 380, 640]
        delegate: Item {
            required property int modelData
            width: 3
            height: root.height
            Rectangle {
                id: bar
                anchors.bottom: parent.bottom
                width: 3
                radius: 2
                color: Theme.redAccent
                height: root.height * 0.5
                SequentialAnimation on height {
                    running: root.animating
                    loops: Animation.Infinite
                    NumberAnimation { to: root.height; duration: modelData; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: root.height * 0.25; duration: modelData; easing.type: Easing.InOutQuad }
                }
            }
        }
    }
}
