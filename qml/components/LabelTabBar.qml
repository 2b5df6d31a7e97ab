import QtQuick
import QtQuick.Controls
import Quilmer

// A tab bar whose tabs are as wide as their labels, packed at the start (it scrolls
// when they do not fit), with an indicator as wide as the selected label and no
// divider underneath.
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

    Row {
        id: row
        height: parent.height
        leftPadding: 8
        spacing: 0

        Repeater {
            id: tabs
            model: bar.labels
            delegate: AbstractButton {
                id: tab
                required property string modelData
                required property int index
                readonly property bool selected: index === bar.currentIndex

                height: row.height
                leftPadding: 16
                rightPadding: 16
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: bar.currentIndex = index

                contentItem: Label {
                    id: label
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
