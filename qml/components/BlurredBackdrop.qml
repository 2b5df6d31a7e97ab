import QtQuick
import "ItemTree.js" as ItemTree

// What lies behind this item in `backdrop`, blurred as a Gaussian of the given
// deviation. The backdrop is drawn at a quarter of the item's size, blurred at
// that size by one precompiled shader and scaled up smoothly: few pixels read per
// frame, and no shader built at run time.
//
// The blur is drawn again only when what lies behind may have changed: this item
// moved or was resized or shown again, or the backdrop there changed what it holds
// or scrolled (`BackdropChanges`). For a second after such a change it follows
// every change of the backdrop (the pictures of rows just scrolled in arriving, a
// tab sliding in); then it stands. A blur that followed the backdrop all along
// would be drawn again for every step of anything moving anywhere in it.
Item {
    id: root
    required property Item backdrop
    // In this item's pixels; up to 8 is covered in full.
    property real deviation: 8

    readonly property int shrink: 4
    readonly property size smallSize: Qt.size(Math.max(1, Math.ceil(width / shrink)),
                                              Math.max(1, Math.ceil(height / shrink)))

    function refresh() {
        behind.live = true
        settle.restart()
    }
    onVisibleChanged: if (visible) refresh()

    BackdropChanges {
        objectName: "backdropChanges"
        backdrop: root.backdrop
        at: Qt.point(behind.sourceRect.x + behind.sourceRect.width / 2, behind.sourceRect.y + behind.sourceRect.height / 2)
        onChanged: root.refresh()
    }
    Timer {
        id: settle
        interval: 1000
        onTriggered: behind.live = false
    }

    ShaderEffectSource {
        id: behind
        objectName: "blurSource"
        anchors.fill: parent
        visible: false
        sourceItem: root.backdrop
        // Follows the item when it moves, as when the window grows taller.
        sourceRect: root.backdrop ? ItemTree.rectIn(root, root.backdrop) : Qt.rect(0, 0, 0, 0)
        textureSize: root.smallSize
        live: false
        onSourceRectChanged: root.refresh()
        onTextureSizeChanged: root.refresh()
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
