import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer

// The note of a bookmark, typed as plain text and kept as typed. Return saves
// (Shift+Return starts a new line); Escape leaves the note as it was, so a new
// bookmark stays without one.
Dialog {
    id: editor
    objectName: "bookmarkNoteEditor"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    title: qsTr("书签备注")
    // The note typed, when it is saved.
    signal saved(string note)

    function edit(moment: string, note: string) {
        field.text = note
        heading.text = moment === "" ? "" : qsTr("位置 %1").arg(moment)
        editor.open()
    }
    onOpened: field.forceActiveFocus(Qt.OtherFocusReason)
    onAccepted: editor.saved(field.text)

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        Label {
            id: heading
            visible: text !== ""
            color: Theme.colorOnSurfaceVariant
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            TextArea {
                id: field
                objectName: "bookmarkNoteField"
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                placeholderText: qsTr("备注（可不填）")
                Accessible.name: qsTr("书签备注")
                Keys.onPressed: (event) => {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && !(event.modifiers & Qt.ShiftModifier)) {
                        event.accepted = true
                        editor.accept()
                    }
                }
            }
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "saveNote"
            text: qsTr("保存")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            text: qsTr("取消")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
