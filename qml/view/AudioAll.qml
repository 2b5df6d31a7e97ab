import QtQuick
import QtQuick.Controls
import Quilmer

// Stand-in until this screen's catalogue list is built.
Item {
    Label {
        anchors.centerIn: parent
        text: "AudioAll"
        color: Theme.outline
    }
}
