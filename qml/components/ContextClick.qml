import QtQuick

// A right click on its parent row or tile, taken here alone (the row's own press
// never sees it, so it does not open the row too), told with where it was.
MouseArea {
    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    signal requested(real x, real y)
    onClicked: (mouse) => requested(mouse.x, mouse.y)
}
