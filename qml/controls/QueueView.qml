import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Common
import Quilmer.Audio

// The queue in play order (the shuffled order while shuffle is on), the current
// entry marked. A tap plays an entry; an entry other than the current one can be
// taken out; a row's handle drags it to another place, and Ctrl+Up / Ctrl+Down move
// the focused row. Each move is one edit of the player's order, made on the drop.
Drawer {
    id: drawer
    // Names the pop-up for a screen reader.
    readonly property string title: qsTr("播放队列")
    edge: Qt.BottomEdge
    // A row's handle being dragged must not drag the drawer.
    interactive: !list.rowDragged
    // Opened, the keyboard is in the queue, on the entry that plays.
    onOpened: list.forceActiveFocus(Qt.OtherFocusReason)
    height: Math.min(parent ? parent.height * 0.7 : 500, 560)
    width: parent ? parent.width : 400

    background: Rectangle { color: Theme.surfaceContainerLow; radius: 12 }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 4
            Label {
                Layout.fillWidth: true
                text: qsTr("播放队列")
                font.pixelSize: 18
                font.weight: Font.Medium
            }
            Button {
                objectName: "clearQueueButton"
                flat: true
                focusPolicy: Qt.TabFocus
                text: qsTr("清空队列")
                Accessible.name: text
                Accessible.description: qsTr("保留正在播放的一项")
                enabled: list.count > 1
                onClicked: PageManager.clearQueue()
            }
        }
        ListView {
            id: list
            objectName: "queueList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: PageManager.queue
            currentIndex: PageManager.queuePosition
            // A row's handle is held: the row follows the pointer, and dropTarget is
            // where it would land.
            property bool rowDragged: false
            property int dropTarget: -1
            property int draggedFrom: -1
            // Moves the entry at `from` to `to` (places in play order); a screen reader
            // hears where it went. The model tells the move once it is made, and the
            // view's current row, which has the keyboard, goes along with it.
            function moveEntry(from: int, to: int, title: string) {
                if (to < 0 || to >= list.count || to === from)
                    return
                PageManager.moveQueueEntry(from, to)
                Notices.post(qsTr("%1 已移到第 %2 位").arg(Texts.titleOrUntitled(title)).arg(to + 1))
            }
            // One step of the row the keys move (Ctrl+Up: -1, Ctrl+Down: +1). The player
            // takes each move at once, the view learns of it a moment later: a key
            // pressed before then moves the row from where it went, not from where the
            // view still shows it.
            property int keyedTo: -1
            property int keyedMoves: 0
            function stepEntry(from: int, step: int, title: string) {
                const at = list.keyedMoves > 0 ? list.keyedTo : from
                const to = at + step
                if (to < 0 || to >= list.count)
                    return
                list.keyedTo = to
                list.keyedMoves += 1
                list.moveEntry(at, to, title)
                keyedSettle.restart()
            }
            Connections {
                target: list.model
                function onRowsMoved() {
                    if (list.keyedMoves > 0)
                        list.keyedMoves -= 1
                }
            }
            // Should the view not hear of a move, the keys go by what it shows again.
            Timer {
                id: keyedSettle
                interval: 2000
                onTriggered: list.keyedMoves = 0
            }
            Keys.onPressed: (event) => ListKeys.handle(list, event, ListView.Contain)
            Accessible.role: Accessible.List
            Accessible.name: qsTr("播放队列")
            moveDisplaced: Transition { NumberAnimation { properties: "y"; duration: 150 } }
            removeDisplaced: Transition { NumberAnimation { properties: "y"; duration: 150 } }
            delegate: ItemDelegate {
                id: entry
                required property string title
                required property string artist
                required property string number
                required property int index
                readonly property bool isCurrent: index === PageManager.queuePosition
                readonly property var queueList: ListView.view
                width: ListView.view.width
                focus: ListView.isCurrentItem
                focusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                // While its handle is held the row follows the pointer, drawn `offset`
                // from its place, above the others.
                property bool held: false
                property real offset: 0
                z: held ? 2 : 0
                opacity: held ? 0.85 : 1 // the row it passes over shows through
                transform: Translate { y: entry.offset }
                Accessible.focusable: true
                Accessible.name: Texts.rowName(title, number, artist)
                Accessible.description: (isCurrent ? qsTr("正在播放") + "，" : "")
                                        + qsTr("第 %1 项，共 %2 项；Ctrl+上下方向键移动").arg(index + 1).arg(entry.queueList.count)
                onClicked: PageManager.playQueueEntry(index)
                Keys.onPressed: (event) => {
                    if (!(event.modifiers & Qt.ControlModifier))
                        return
                    if (event.key === Qt.Key_Up)
                        entry.queueList.stepEntry(index, -1, title)
                    else if (event.key === Qt.Key_Down)
                        entry.queueList.stepEntry(index, 1, title)
                    else
                        return
                    event.accepted = true
                }
                background: Rectangle {
                    color: entry.held ? Theme.surfaceContainerHigh : (entry.hovered ? Theme.surfaceContainer : "transparent")
                    // Where a dragged row would land: a line above or below this row.
                    Rectangle {
                        visible: entry.queueList.rowDragged && entry.queueList.dropTarget === entry.index && !entry.held
                        width: parent.width
                        height: 2
                        color: Theme.redAccent
                        y: entry.queueList.dropTarget > entry.queueList.draggedFrom ? parent.height - height : 0
                    }
                }
                contentItem: RowLayout {
                    spacing: 8
                    // The handle: held and moved, the row follows; let go, it moves there.
                    MaterialIcon {
                        objectName: "queueDragHandle"
                        name: "drag_indicator"
                        color: Theme.colorOnSurfaceVariant
                        Accessible.ignored: true
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            preventStealing: true
                            cursorShape: entry.held ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                            property real pressY: 0
                            function landing(): int {
                                const middle = entry.y + entry.height / 2 + entry.offset
                                const at = entry.queueList.indexAt(entry.queueList.width / 2, middle)
                                return at >= 0 ? at : (middle < 0 ? 0 : entry.queueList.count - 1)
                            }
                            onPressed: (mouse) => {
                                pressY = mouse.y
                                entry.offset = 0
                                entry.held = true
                                entry.queueList.draggedFrom = entry.index
                                entry.queueList.dropTarget = entry.index
                                entry.queueList.rowDragged = true
                            }
                            // The handle moves with the row, so where the pointer is
                            // within it says how much further the row goes.
                            onPositionChanged: (mouse) => {
                                entry.offset += mouse.y - pressY
                                entry.queueList.dropTarget = landing()
                            }
                            onReleased: {
                                const to = landing()
                                entry.held = false
                                entry.offset = 0
                                entry.queueList.rowDragged = false
                                if (to !== entry.index)
                                    entry.queueList.moveEntry(entry.index, to, entry.title)
                            }
                            onCanceled: {
                                entry.held = false
                                entry.offset = 0
                                entry.queueList.rowDragged = false
                            }
                        }
                    }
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
                    // The current entry cannot be taken out; its row keeps the room,
                    // so every row is as tall.
                    ToolButton {
                        enabled: !entry.isCurrent
                        opacity: entry.isCurrent ? 0 : 1
                        Accessible.ignored: entry.isCurrent
                        Accessible.name: qsTr("从队列中移除 %1").arg(Texts.titleOrUntitled(entry.title))
                        contentItem: MaterialIcon { name: "close"; size: 20 }
                        onClicked: PageManager.removeQueueEntry(entry.index)
                    }
                }
            }
        }
    }
}
