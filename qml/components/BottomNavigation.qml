pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import "ListKeys.js" as ListKeys

// The home screen's navigation: "直播", "视频" and "我的", as a bar at the bottom, or as a
// rail down the left side of a wide window (`rail`). For the keyboard it is one
// stop in the Tab order (the chosen item); the arrow keys choose the others.
Rectangle {
    id: bar

    property bool rail: false
    property int currentIndex: 0
    signal itemTapped(int index)

    readonly property var items: [
        { label: qsTr("直播"), icon: "live_tv" },
        { label: qsTr("视频"), icon: "ondemand_video" },
        { label: qsTr("我的"), icon: "person" }
    ]

    // The arrow keys (either axis, in the bar or the rail), Home and End choose
    // an item and take the focus to it.
    function moveBy(event) {
        const to = ListKeys.barIndex(event, currentIndex, items.length, true)
        if (to < 0)
            return
        event.accepted = true
        // The focus moves first: the item left behind stops being a Tab stop.
        repeater.itemAt(to).forceActiveFocus(Qt.TabFocusReason)
        if (to !== currentIndex)
            itemTapped(to)
    }

    implicitHeight: Metrics.navigationBarHeight
    implicitWidth: 88
    color: Theme.surfaceContainer
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("导航")

    GridLayout {
        anchors.fill: parent
        anchors.topMargin: bar.rail ? 12 : 0
        columns: bar.rail ? 1 : bar.items.length
        rowSpacing: 4
        columnSpacing: 0

        Repeater {
            id: repeater
            model: bar.items
            delegate: TabButton {
                id: item
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.currentIndex

                Layout.fillWidth: true
                Layout.fillHeight: !bar.rail
                Layout.preferredHeight: Metrics.navigationBarHeight
                checkable: false
                focusPolicy: selected ? Qt.StrongFocus : Qt.ClickFocus
                Accessible.name: modelData.label
                Accessible.selectable: true
                Accessible.selected: selected
                onClicked: bar.itemTapped(index)
                Keys.onPressed: (event) => bar.moveBy(event)

                contentItem: Column {
                    spacing: 4
                    topPadding: 10
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 64
                        height: 32
                        radius: 16
                        color: item.selected ? Theme.primaryFixed : "transparent"
                        MaterialIcon {
                            anchors.centerIn: parent
                            name: item.modelData.icon
                            color: item.selected ? Theme.primary : Theme.colorOnSurfaceVariant
                        }
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: item.modelData.label
                        font.pixelSize: 12
                        font.weight: item.selected ? Font.Bold : Font.Medium
                        color: item.selected ? Theme.primary : Theme.colorOnSurfaceVariant
                    }
                }
                background: Item {}
            }
        }
        // In the rail the items stay at the top.
        Item {
            visible: bar.rail
            Layout.fillHeight: true
        }
    }
}
