import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Quilmer
import Quilmer.Route

// A top bar with a centred title and, on pages, a back arrow at its leading edge.
ToolBar {
    id: bar
    property string title
    property bool showBack: false

    Material.background: Theme.surface
    Material.elevation: 0

    ToolButton {
        visible: bar.showBack
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        contentItem: MaterialIcon { name: "arrow_back" }
        Accessible.name: qsTr("返回")
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name + " (Esc)"
        onClicked: Router.pop()
    }
    Label {
        anchors.centerIn: parent
        text: bar.title
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.weight: Font.Medium
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
