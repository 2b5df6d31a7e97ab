import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer

// Over a list the search has narrowed to nothing: says so, and what was searched.
Item {
    id: view
    property string term

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("没有找到 %1").arg(view.term)

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
        spacing: 8

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "search_off"
            size: 36
            color: Theme.colorOnSurfaceVariant
        }
        Label {
            objectName: "noResults"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("没有找到")
            font.pixelSize: 17
            font.weight: Font.Medium
        }
        Label {
            objectName: "searchedFor"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: qsTr("“%1”").arg(view.term)
            color: Theme.colorOnSurfaceVariant
        }
    }
}
