import QtQuick
import QtQuick.Controls

// A round button filled with `fill`. The circle is drawn under the style's flat
// background, which keeps its ripple and focus highlight: the style's own filled
// button draws through an offscreen layer and a shadow effect, even with no shadow
// to show, which costs a texture and two more shader programs for one circle.
RoundButton {
    id: button
    property color fill: "transparent"

    flat: true

    Rectangle {
        z: -2
        anchors.fill: button.background
        radius: Math.min(width, height) / 2
        color: button.fill
    }
}
