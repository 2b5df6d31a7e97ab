import QtQuick
import Quilmer
import "DecodeSize.js" as DecodeSize

// A network picture through the disk cache, with the cover picture in its place
// while it loads, when it cannot be loaded, and for anything but an http(s) address.
// With a radius its corners are rounded (a circle at half the side), cut as the
// picture is decoded.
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
    // A rounded picture is cropped to the place's shape before its corners are cut.
    readonly property real aspect: width > 0 && height > 0 ? width / height : 1

    function shownSource(address) {
        return root.radius > 0 ? DecodeSize.rounded(address, root.radius, root.width, root.aspect) : address
    }

    Image {
        id: cover
        anchors.fill: parent
        source: root.shownSource(String(root.fallback))
        fillMode: root.fillMode
        visible: !root.loaded
        asynchronous: true
        sourceSize: root.radius > 0 ? root.decodeSize : Qt.size(width * 2, -1)
    }
    Image {
        id: picture
        anchors.fill: parent
        source: root.isWebAddress ? root.shownSource(root.source) : ""
        fillMode: root.fillMode
        visible: root.loaded
        asynchronous: true
        cache: true
        sourceSize: root.decodeSize
    }
}
