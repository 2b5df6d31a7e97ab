import QtQuick
import Quilmer

// A network picture through the disk cache, with the cover picture in its place
// while it loads, when it cannot be loaded, and for anything but an http(s) address.
Item {
    id: root
    property string source
    property url fallback: "qrc:/Quilmer/assets/img/cover.jpg"
    property int fillMode: Image.PreserveAspectCrop

    readonly property bool isWebAddress: /^https?:\/\//i.test(source)
    readonly property bool loaded: picture.status === Image.Ready

    Image {
        anchors.fill: parent
        source: root.fallback
        fillMode: root.fillMode
        visible: !root.loaded
        asynchronous: true
        sourceSize.width: width * 2
    }
    Image {
        id: picture
        anchors.fill: parent
        source: root.isWebAddress ? root.source : ""
        fillMode: root.fillMode
        visible: root.loaded
        asynchronous: true
        cache: true
    }
}
