import QtQuick

// A picture drawn with rounded corners (a circle when the radius is half the side),
// filling the item as Image.PreserveAspectCrop does. One shader pass straight from
// the picture's texture: no offscreen layer and no mask item, so a list can have one
// per row. The source Image is kept hidden; it still provides its texture.
ShaderEffect {
    id: effect
    required property Image source
    property real radius: 0

    readonly property size size: Qt.size(width, height)
    readonly property size crop: Qt.size(source.paintedWidth > 0 ? Math.min(1, width / source.paintedWidth) : 1,
                                         source.paintedHeight > 0 ? Math.min(1, height / source.paintedHeight) : 1)
    visible: source.status === Image.Ready
    fragmentShader: "qrc:/Quilmer/shaders/rounded_picture.frag.qsb"
}
