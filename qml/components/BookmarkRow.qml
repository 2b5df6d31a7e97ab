import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer

// One bookmark: its moment and its note (plain text, as typed), with the ways to
// copy it, edit its note and delete it (Delete too). A tap (or Return) goes to that
// moment.
ItemDelegate {
    id: row
    required property int index
    required property string timeText
    required property string note
    // Said before the moment when the row stands outside its item's page.
    property string itemTitle: ""
    // Above the first row of an item's group: its title and speaker.
    property string groupHeading: ""
    signal copyRequested()
    signal editRequested()
    signal deleteRequested()

    Accessible.name: (itemTitle === "" ? "" : itemTitle + "，") + qsTr("书签 %1").arg(timeText)
                     + (note === "" ? "" : "，" + note)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Delete) {
            event.accepted = true
            row.deleteRequested()
        }
    }

    contentItem: ColumnLayout {
        spacing: 4
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: row.groupHeading !== ""
            text: row.groupHeading
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.weight: Font.Medium
            Accessible.ignored: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Label {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 4
                text: row.timeText
                color: Theme.primary
                Accessible.ignored: true
            }
            Label {
                Layout.fillWidth: true
                text: row.note === "" ? qsTr("（无备注）") : row.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: row.note === "" ? Theme.colorOnSurfaceVariant : Theme.colorOnSurface
                Accessible.ignored: true
            }
            ToolButton {
                objectName: "copyBookmark"
                focusPolicy: Qt.TabFocus
                Accessible.name: qsTr("复制")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("复制")
                contentItem: MaterialIcon { name: "content_copy"; size: 20 }
                onClicked: row.copyRequested()
            }
            ToolButton {
                objectName: "editBookmark"
                focusPolicy: Qt.TabFocus
                Accessible.name: qsTr("编辑备注")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("编辑备注")
                contentItem: MaterialIcon { name: "edit"; size: 20 }
                onClicked: row.editRequested()
            }
            ToolButton {
                objectName: "deleteBookmark"
                focusPolicy: Qt.TabFocus
                Accessible.name: qsTr("删除书签")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("删除书签")
                contentItem: MaterialIcon { name: "delete"; size: 20 }
                onClicked: row.deleteRequested()
            }
        }
    }
}
