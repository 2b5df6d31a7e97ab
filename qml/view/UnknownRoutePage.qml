import QtQuick
import QtQuick.Controls
import Quilmer

// Shown for a path no route knows: says so and offers the way back.
Page {
    id: page
    background: Rectangle { color: Theme.surface }
    property string path

    header: TitleBar { title: "" ; showBack: true }

    Label {
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.path
        textFormat: Text.PlainText
        color: Theme.colorOnSurfaceVariant
    }
}
