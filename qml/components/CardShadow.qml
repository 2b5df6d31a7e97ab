import QtQuick

// The soft shadow under a rounded card: a small picture of the blurred card
// (image://cardshadow) whose corners stay as they are and whose sides stretch
// along the card's. Every card shares the picture's texture, so a list draws all
// its shadows in one batch. Put it under the card, filling the same rectangle; it
// draws past its own edges by the blur.
Item {
    id: shadow
    property real radius: 0
    property real verticalOffset: 4
    property real deviation: 4
    property real darkness: 0.12

    BorderImage {
        readonly property int corner: Math.ceil(shadow.radius)
        // The picture is the shadow of a card 2 × corner + 1 pixels square: its
        // borders hold the corner and, past the card, the blur's reach.
        readonly property int edge: (sourceSize.width - 1) / 2
        readonly property int reach: Math.max(0, edge - corner)
        x: -reach
        y: -reach + shadow.verticalOffset
        width: shadow.width + 2 * reach
        height: shadow.height + 2 * reach
        border { left: edge; right: edge; top: edge; bottom: edge }
        source: "image://cardshadow/" + corner + "/" + shadow.deviation + "/" + shadow.darkness
    }
}
