import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilmer
import Quilmer.Catalogue

// Over a list whose last download failed while it still shows the rows of an earlier
// one: says so until a download succeeds, with a button that runs the same refresh
// as the pull gesture. A column leaves it no room while it is hidden.
Rectangle {
    id: root
    property CatalogueAvailability availability
    // The list's pull-to-refresh, whose refresh the button runs.
    property PullToRefresh pull
    // Whether the list shows rows (a list without any says why itself).
    property bool hasRows: false
    readonly property string text: availability ? Texts.staleList(availability.reason) : ""

    objectName: "staleListBanner"
    visible: hasRows && text !== ""
    implicitHeight: row.implicitHeight + 8
    color: Theme.errorContainer
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 8

        MaterialIcon {
            name: "cloud_off"
            size: 20
            color: Theme.colorOnErrorContainer
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.text
            color: Theme.colorOnErrorContainer
        }
        // Flat, as the problem view's: no shader for a raised button's shadow.
        Button {
            objectName: "staleListRetry"
            flat: true
            enabled: root.pull !== null && !root.pull.busy
            Material.foreground: Theme.primary
            text: qsTr("重试")
            Accessible.name: text
            onClicked: root.pull.begin()
        }
    }
}
