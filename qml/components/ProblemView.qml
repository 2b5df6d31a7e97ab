import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilmer

// A problem the user can get past: what happened, why in a short line, and a
// button that tries again. While `busy`, a spinner stands in for the button.
Rectangle {
    id: view
    property string headline
    property string cause
    property bool busy: false
    property bool canRetry: true
    signal retryRequested()

    function focusDefault() {
        if (!retry.visible)
            return false
        retry.forceActiveFocus(Qt.OtherFocusReason)
        return true
    }

    color: Theme.surface
    Accessible.role: Accessible.Grouping
    Accessible.name: headline

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
        spacing: 8

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 36
            color: Theme.colorOnSurfaceVariant
        }
        Label {
            objectName: "problemHeadline"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: view.headline
            font.pixelSize: 17
            font.weight: Font.Medium
            Accessible.name: text
        }
        Label {
            objectName: "problemCause"
            visible: text !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: view.cause
            color: Theme.colorOnSurfaceVariant
            Accessible.name: text
        }
        // A flat button: the raised one draws its shadow with a shader effect, which
        // costs a start-up that opens on this view a noticeable moment.
        Button {
            id: retry
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            visible: view.canRetry && !view.busy
            flat: true
            Material.foreground: Theme.primary
            text: qsTr("重试")
            Accessible.name: text
            onClicked: view.retryRequested()
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: view.busy
            running: visible
        }
    }
}
