import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilmer

// A dropdown of a catalogue's values: its hint while nothing is chosen, the choice
// afterwards; the menu lists the values centred on one line each.
ComboBox {
    id: box
    property string hint
    property string chosen
    signal picked(string value)

    flat: true
    displayText: chosen !== "" ? chosen : hint
    Accessible.name: displayText
    onActivated: (index) => box.picked(model[index])

    contentItem: Label {
        text: box.displayText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: box.chosen !== "" ? Qt.application.font.pixelSize : Qt.application.font.pixelSize * 0.8
        color: box.chosen !== "" ? Theme.colorOnSurface : Theme.colorOnSurfaceVariant
    }
    delegate: ItemDelegate {
        required property string modelData
        required property int index
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === index
        Accessible.name: modelData
        contentItem: Label {
            text: modelData
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    popup.background: Rectangle {
        radius: 10
        color: Theme.surfaceContainerLow
        border.color: Theme.outlineVariant
    }
}
