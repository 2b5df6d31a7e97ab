import QtQuick
import Quilmer

// A network picture through the disk cache, with the cover picture in its place
// while it loads, when it cannot be loaded, and for anything but an http(s) address.
// With a radius its corners are rounded (a circle at half the side).
Item {
    id: root
    property string source
    property url fallback: "qrc:/Quilmer/assets/img/cover.jpg"
    property int fillMode: Image.PreserveAspectCrop
    property real radius: 0
    // The size the picture is decoded to (both sides at least, keeping its shape);
    // by default the picture's own, for places whose size changes.
    property size decodeSize: Qt.size(-1, -1)

    readonly property bool isWebAddress: /^https?:\/\//i.test(source)
    readonly property bool loaded: picture.status === Image.Ready
    readonly property Image shown: loaded ? picture : cover

    Image {
        id: cover
        anchors.fill: parent
        source: root.fallback
        fillMode: root.fillMode
        visible: !root.loaded && root.radius === 0
        asynchronous: true
        sourceSize.width: width * 2
    }
    Image {
        id: picture
        anchors.fill: parent
        source: root.isWebAddress ? root.source : ""
        fillMode: root.fillMode
        visible: root.loaded && root.radius === 0
        asynchronous: true
        cache: true
        sourceSize: root.decodeSize
    }
    Loader {
        anchors.fill: parent
        active: root.radius > 0
        sourceComponent: RoundedPicture {
            source: root.shown
            radius: root.radius
        }
    }
}
