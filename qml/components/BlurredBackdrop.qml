import QtQuick
import "ItemTree.js" as ItemTree

// What lies behind this item in `backdrop`, blurred as a Gaussian of the given
// deviation. The backdrop is drawn at a quarter of the item's size, blurred at
// that size by one precompiled shader and scaled up smoothly: few pixels read per
// frame, and no shader built at run time.
Item {
    id: root
    required property Item backdrop
    // In this item's pixels; up to 8 is covered in full.
    property real deviation: 8

    readonly property int shrink: 4
    readonly property size smallSize: Qt.size(Math.max(1, Math.ceil(width / shrink)),
                                              Math.max(1, Math.ceil(height / shrink)))

    ShaderEffectSource {
        id: behind
        objectName: "blurSource"
        anchors.fill: parent
        visible: false
        sourceItem: root.backdrop
        // Follows the item when it moves, as when the window grows taller.
        sourceRect: root.backdrop ? ItemTree.rectIn(root, root.backdrop) : Qt.rect(0, 0, 0, 0)
        textureSize: root.smallSize
        live: true
    }
    ShaderEffect {
        anchors.fill: parent
        readonly property var source: behind
        readonly property size texel: Qt.size(1 / root.smallSize.width, 1 / root.smallSize.height)
        readonly property real deviation: root.deviation / root.shrink
        fragmentShader: "qrc:/Quilmer/shaders/blur.frag.qsb"
        layer.enabled: true
        layer.textureSize: root.smallSize
        layer.smooth: true
    }
}
