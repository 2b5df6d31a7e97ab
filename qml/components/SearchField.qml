import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer

// The media section's search: narrows the shown list by title, speaker and number
// as the user types. Escape clears the text, and a second Escape gives the focus
// back to the page.
TextField {
    id: field
    signal done()

    placeholderText: qsTr("搜索标题、传道人或编号")
    Accessible.role: Accessible.EditableText
    Accessible.name: qsTr("搜索")
    selectByMouse: true
    inputMethodHints: Qt.ImhNoPredictiveText
    leftPadding: 40
    rightPadding: clear.visible ? 40 : 12

    MaterialIcon {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 22
        color: Theme.colorOnSurfaceVariant
    }
    ToolButton {
        id: clear
        objectName: "clearSearch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: field.text !== ""
        focusPolicy: Qt.NoFocus
        Accessible.name: qsTr("清除搜索")
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        contentItem: MaterialIcon { name: "close"; size: 20; color: Theme.colorOnSurfaceVariant }
        onClicked: field.clear()
    }

    Keys.onEscapePressed: (event) => {
        if (field.text !== "")
            field.clear()
        else
            field.done()
    }
}
