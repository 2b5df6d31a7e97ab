pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quilmer
import "ListKeys.js" as ListKeys

// A tab bar whose tabs are as wide as their labels, packed at the start (it scrolls
// when they do not fit), with an indicator as wide as the selected label and no
// divider underneath. For the keyboard it is one stop in the Tab order (the chosen
// tab); the arrow keys, Home and End choose the others.
Flickable {
    id: bar

    property var labels: []
    property int currentIndex: 0

    implicitHeight: 44
    Accessible.role: Accessible.PageTabList
    contentWidth: row.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    // The chosen tab scrolled into view, however it was chosen: labels longer than
    // the bar (as in English) would otherwise hide the one the keys went to.
    onCurrentIndexChanged: showTab(currentIndex)
    function showTab(index) {
        const tab = tabs.itemAt(index)
        if (!tab)
            return
        if (tab.x < contentX)
            contentX = index === 0 ? 0 : tab.x
        else if (tab.x + tab.width > contentX + width)
            contentX = Math.max(0, Math.min(tab.x + tab.width, contentWidth) - width)
    }

    Row {
        id: row
        height: parent.height
        leftPadding: 8
        spacing: 0

        Repeater {
            id: tabs
            model: bar.labels
            delegate: TabButton {
                id: tab
                required property string modelData
                required property int index
                readonly property bool selected: index === bar.currentIndex

                width: implicitWidth
                height: row.height
                leftPadding: 16
                rightPadding: 16
                checkable: false
                focusPolicy: selected ? Qt.StrongFocus : Qt.ClickFocus
                Accessible.name: modelData
                Accessible.selectable: true
                Accessible.selected: selected
                onClicked: bar.currentIndex = index
                Keys.onPressed: (event) => {
                    const to = ListKeys.barIndex(event, index, bar.labels.length, false)
                    if (to < 0)
                        return
                    event.accepted = true
                    // The focus moves first: the tab left behind stops being a Tab stop.
                    tabs.itemAt(to).forceActiveFocus(Qt.TabFocusReason)
                    bar.currentIndex = to
                }

                contentItem: Label {
                    text: tab.modelData
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: tab.selected ? Theme.primary : Theme.colorOnSurfaceVariant
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    color: tab.pressed ? Theme.surfaceContainerHigh : "transparent"
                    Rectangle {
                        visible: tab.selected
                        anchors.bottom: parent.bottom
                        x: tab.leftPadding
                        width: tab.contentItem.implicitWidth
                        height: 3
                        radius: 1.5
                        color: Theme.primary
                    }
                }
            }
        }
    }
}
