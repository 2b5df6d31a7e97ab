import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Route
import "DecodeSize.js" as DecodeSize

// One video tile: the picture, then title, number and speaker, attribution. In the
// list it is a card; in the grid it stands bare. The whole tile opens the video.
ItemDelegate {
    id: tile
    property bool isGrid: false
    property var videoRecord: ({})
    // One of the record's roles. A row's record goes null when its row goes, a
    // moment before the tile does.
    function field(role: string): var { return videoRecord ? videoRecord[role] : undefined }

    function textOf(value) { return value === undefined || value === null ? "" : String(value) }
    readonly property string numberText: textOf(field("number"))
    readonly property string speakerText: textOf(field("speaker"))
    readonly property string attributionText: textOf(field("attribution"))
    readonly property string titleText: textOf(field("title"))
    readonly property string progressText: textOf(field("progressText"))
    readonly property string lengthText: textOf(field("length"))
    readonly property real progress: field("progress") || 0
    // Available offline, or how far its download got.
    readonly property string downloadText: Texts.downloadMark(field("downloadState"), field("downloadProgress"))
    readonly property string metaLine: numberText === "" ? speakerText : numberText + "  " + speakerText
    // In the list the picture spans the card's top, so it takes the card's corners.
    readonly property real pictureRadius: isGrid ? 8 : 12

    // Told before the video opens, so the list can mark the tile as its current one.
    signal opening()
    // Its context menu is asked for (a right click, a long press, the Menu key or
    // Shift+F10), at this point of the tile.
    signal menuRequested(real x, real y)
    onPressAndHold: menuRequested(width / 2, height / 2)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            menuRequested(24, 24)
        }
    }
    ContextClick { onRequested: (x, y) => tile.menuRequested(x, y) }

    Accessible.focusable: true
    padding: 0
    topInset: isGrid ? 0 : 8
    bottomInset: isGrid ? 0 : 8
    leftInset: isGrid ? 0 : 16
    rightInset: isGrid ? 0 : 16
    topPadding: topInset
    bottomPadding: bottomInset + (isGrid ? 0 : 12)
    leftPadding: leftInset
    rightPadding: rightInset
    Accessible.name: Texts.rowName(field("title"), field("number"), field("speaker"),
                                   Texts.joined(progressText, downloadText))
    // A video seen to its end is drawn quieter.
    opacity: field("finished") ? 0.6 : 1
    onClicked: {
        opening()
        Router.push("/playVideo/" + field("id"))
    }

    // The control already places its background inside the insets.
    background: Item {
        CardShadow {
            anchors.fill: parent
            visible: !tile.isGrid
            radius: card.radius
        }
        Rectangle {
            id: card
            objectName: "tileCard"
            anchors.fill: parent
            visible: !tile.isGrid
            radius: 12
            color: Theme.surface
        }
        Rectangle {
            x: card.x; y: card.y; width: card.width; height: card.height
            radius: 12
            color: tile.pressed ? Qt.alpha(Theme.colorOnSurface, 0.08) : "transparent"
        }
    }

    contentItem: Column {
        width: tile.availableWidth
        spacing: 0
        Rectangle {
            objectName: "pictureBox"
            width: parent.width
            // The picture's own shape once it is known; 16:9 until then.
            readonly property real aspect: picture.status === Image.Ready && picture.implicitHeight > 0
                                           ? picture.implicitWidth / picture.implicitHeight : 16 / 9
            height: width / aspect
            radius: tile.pictureRadius
            // Grey only while there is no picture: under a drawn picture it would be
            // blended for nothing on every frame.
            color: picture.status === Image.Ready ? "transparent" : "#E0E0E0"
            // No clip: the picture comes rounded, and a clip per tile would split the
            // grid's drawing into a batch per tile.
            Image {
                id: picture
                objectName: "thumbnail"
                anchors.fill: parent
                // Its corners cut as it is decoded: a plain picture is the cheapest thing
                // a scrolling grid can draw.
                source: /^https?:\/\//i.test(tile.textOf(tile.field("thumbnail")))
                        ? DecodeSize.rounded(tile.field("thumbnail"), tile.pictureRadius, width, 0) : ""
                asynchronous: true
                // Decoded for the tile's width (its height follows, keeping its shape).
                // Not scaled up: the box takes the picture's shape, so it needs no cropping
                // fill mode, with which Qt would scale a small picture up to this size.
                sourceSize.width: DecodeSize.side(width)
            }
            // Made only while the picture loads: a tile scrolled in with its picture
            // cached does not build the indicator and its animations.
            Loader {
                anchors.centerIn: parent
                active: picture.status === Image.Loading
                sourceComponent: BusyIndicator { width: 24; height: 24; running: true }
            }
            // Its length, once known, over the picture's corner.
            Rectangle {
                visible: tile.lengthText !== ""
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 6
                width: lengthLabel.implicitWidth + 8
                height: lengthLabel.implicitHeight + 2
                radius: 4
                color: Qt.alpha("black", 0.7)
                Label {
                    id: lengthLabel
                    anchors.centerIn: parent
                    text: tile.lengthText
                    font.pixelSize: 12
                    color: "white"
                }
            }
            // How far in a video in progress is, along the picture's foot.
            Rectangle {
                objectName: "tileProgressBar"
                visible: tile.progress > 0
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: parent.width * tile.progress
                height: 3
                color: Theme.redAccent
            }
            MaterialIcon {
                objectName: "thumbnailError"
                anchors.centerIn: parent
                visible: picture.status === Image.Error || String(picture.source) === ""
                name: "error_outline"
                color: Theme.outline
            }
        }
        Item { width: 1; height: 12 }
        Column {
            x: 15
            width: parent.width - 15 - 3
            spacing: 0
            // A tile without a title starts with its next line, not a blank one.
            Label {
                objectName: "tileTitle"
                visible: tile.titleText !== ""
                width: parent.width
                text: tile.titleText
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item { width: 1; height: 4; visible: tile.titleText !== "" }
            Label {
                objectName: "tileMeta"
                visible: tile.numberText !== "" || tile.speakerText !== ""
                width: parent.width
                text: tile.metaLine
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Qt.alpha(Theme.colorOnSurface, 0.7)
                elide: Text.ElideRight
            }
            Item { width: 1; height: 4; visible: !tile.isGrid && (tile.numberText !== "" || tile.speakerText !== "") }
            Label {
                objectName: "tileProgress"
                visible: tile.progressText !== ""
                width: parent.width
                text: tile.progressText
                font.pixelSize: 13
                color: Theme.redAccent
                elide: Text.ElideRight
            }
            Label {
                objectName: "tileDownload"
                visible: tile.downloadText !== ""
                width: parent.width
                text: tile.downloadText
                font.pixelSize: 13
                color: Theme.redAccent
                elide: Text.ElideRight
            }
            Label {
                objectName: "tileAttribution"
                visible: tile.attributionText !== ""
                width: parent.width
                text: tile.attributionText
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Qt.alpha(Theme.colorOnSurface, 0.6)
                elide: Text.ElideRight
            }
        }
    }
}
