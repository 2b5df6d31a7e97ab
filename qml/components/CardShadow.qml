import QtQuick

// The soft shadow under a rounded card, drawn by one precompiled shader from the
// card's shape. Unlike a drop-shadow effect it needs no offscreen layer per card
// and no shader built at run time, so a list can have one per row. Put it under
// the card, filling the same rectangle; it draws past its own edges by the blur.
Item {
    id: shadow
    property real radius: 0
    property real verticalOffset: 4
    property real deviation: 4
    property real darkness: 0.12

    ShaderEffect {
        readonly property real reach: 3 * shadow.deviation
        x: -reach
        y: -reach + shadow.verticalOffset
        width: shadow.width + 2 * reach
        height: shadow.height + 2 * reach
        readonly property size size: Qt.size(width, height)
        readonly property rect card: Qt.rect(reach, reach, shadow.width, shadow.height)
        readonly property real radius: shadow.radius
        readonly property real deviation: shadow.deviation
        readonly property real darkness: shadow.darkness
        fragmentShader: "qrc:/Quilmer/shaders/card_shadow.frag.qsb"
    }
}
