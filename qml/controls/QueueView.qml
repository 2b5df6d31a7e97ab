import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Audio

// The queue in play order (the shuffled order while shuffle is on), the current
// entry marked. A tap plays an entry; an entry other than the current one can be
// taken out.
Drawer {
    id: drawer
    // Names the pop-up for a screen reader.
    readonly property string title: qsTr("播放队列")
    edge: Qt.BottomEdge
    // Opened, the keyboard is in the queue, on the entry that plays.
    onOpened: list.forceActiveFocus(Qt.OtherFocusReason)
    height: Math.min(parent ? parent.height * 0.7 : 500, 560)
    width: parent ? parent.width : 400

    background: Rectangle { color: Theme.surfaceContainerLow; radius: 12 }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Label {
            Layout.fillWidth: true
            Layout.margins: 16
            text: qsTr("播放队列")
            font.pixelSize: 18
            font.weight: Font.Medium
        }
        ListView {
            id: list
            objectName: "queueList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: PageManager.queue
            currentIndex: PageManager.queuePosition
            Keys.onPressed: (event) => ListKeys.handle(list, event, ListView.Contain)
            Accessible.role: Accessible.List
            Accessible.name: qsTr("播放队列")
            delegate: ItemDelegate {
                id: entry
                required property string title
                required property string artist
                required property string number
                required property int index
                readonly property bool isCurrent: index === PageManager.queuePosition
                width: ListView.view.width
                focus: ListView.isCurrentItem
                focusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                Accessible.focusable: true
                Accessible.name: Texts.rowName(title, number, artist)
                Accessible.description: isCurrent ? qsTr("正在播放") : ""
                onClicked: PageManager.playQueueEntry(index)
                contentItem: RowLayout {
                    spacing: 8
                    MaterialIcon {
                        name: "equalizer"
                        color: Theme.redAccent
                        opacity: entry.isCurrent ? 1 : 0
                    }
                    Column {
                        Layout.fillWidth: true
                        Label {
                            width: parent.width
                            text: entry.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.weight: entry.isCurrent ? Font.Bold : Font.Normal
                            color: entry.isCurrent ? Theme.primary : Theme.colorOnSurface
                        }
                        Label {
                            width: parent.width
                            text: entry.artist
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.textSize * 0.9
                            color: Theme.colorOnSurfaceVariant
                        }
                    }
                    ToolButton {
                        visible: !entry.isCurrent
                        Accessible.name: qsTr("从队列中移除 %1").arg(Texts.titleOrUntitled(entry.title))
                        contentItem: MaterialIcon { name: "close"; size: 20 }
                        onClicked: PageManager.removeQueueEntry(entry.index)
                    }
                }
            }
        }
    }
}
