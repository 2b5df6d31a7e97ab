import QtQuick
import QtQuick.Controls
import Quilmer

// The page at "/": looks the player state hub up and starts it, and releases the
// audio player when it goes away.
Item {
    id: home

    Component.onCompleted: PageManager.init()
    Component.onDestruction: PageManager.dispose()

    Label {
        anchors.centerIn: parent
        text: "直播"
        font.pixelSize: 22
    }
}
