pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilmer

// A dropdown of a catalogue's values: its hint while the choice narrows nothing,
// the choice while it does; the menu lists the values centred on one line each. The empty text is
// a value too (the rows without one), shown as "（空）". A pick hands the value back
// as the catalogue sent it, whatever is shown for it.
ComboBox {
    id: box
    property string hint
    property string chosen
    property bool hasChoice: false
    signal picked(string value)

    function shown(value) { return value === "" ? qsTr("（空）") : value === "All" ? qsTr("All") : value }

    flat: true
    displayText: hasChoice ? shown(chosen) : hint
    // A screen reader hears what it filters by, then the choice.
    Accessible.name: hint
    Accessible.description: shown(hasChoice ? chosen : "All")
    // Return and Enter open the list too (Space is the box's own); while it is open,
    // they are the list's, to take the highlighted value.
    function activate() {
        if (popup.visible)
            return false
        popup.open()
        return true
    }
    onActivated: (index) => box.picked(model[index])

    contentItem: Label {
        text: box.displayText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // The dropdown's own text size; its hint at 0.8 of it.
        font.pixelSize: box.hasChoice ? box.font.pixelSize : box.font.pixelSize * 0.8
        color: box.hasChoice ? Theme.colorOnSurface : Theme.colorOnSurfaceVariant
    }
    delegate: ItemDelegate {
        id: choice
        required property string modelData
        required property int index
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === index
        Accessible.name: box.shown(modelData)
        contentItem: Label {
            text: box.shown(choice.modelData)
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
