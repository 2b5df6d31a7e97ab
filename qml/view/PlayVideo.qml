import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Catalogue

// Plays one video of the video catalogue, paused at the start until the user
// plays it, with the video's texts under the player, its heart and its bookmarks.
PlayerPage {
    id: page
    pageTitle: qsTr("视频播放")
    table: "video"
    startsPlaying: false

    // B adds a bookmark at the moment playing, as on the now-playing page.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_B && event.modifiers === Qt.NoModifier) {
            event.accepted = true
            marksPanel.addBookmark()
        }
    }

    Label {
        objectName: "videoTitle"
        visible: text !== ""
        x: 8
        width: page.width - 16
        topPadding: 8
        bottomPadding: 8
        textFormat: Text.PlainText
        text: page.pageState.title
        font.pixelSize: 20
        font.weight: Font.Bold
        maximumLineCount: 2
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.name: text
    }
    Label {
        objectName: "videoSpeaker"
        visible: text !== ""
        width: page.width
        textFormat: Text.PlainText
        text: page.pageState.speaker
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.name: text
    }
    Label {
        objectName: "videoNumber"
        visible: text !== ""
        width: page.width
        textFormat: Text.PlainText
        text: page.pageState.number
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.name: text
    }
    Item { width: 1; height: 10 }
    Label {
        objectName: "videoCredits"
        width: page.width
        textFormat: Text.PlainText
        text: page.pageState.attribution === "" ? page.pageState.license
                                                : page.pageState.attribution + "  " + page.pageState.license
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.name: text
    }
    Item { width: 1; height: 10 }
    ItemMarksPanel {
        id: marksPanel
        x: 8
        width: page.width - 16
        marks: ItemMarks {
            kind: "video"
            itemId: page.pageState.entryFound ? page.id : ""
            details: ({ title: page.pageState.title, speaker: page.pageState.speaker, number: page.pageState.number,
                        url: page.pageState.url, attribution: page.pageState.attribution,
                        license: page.pageState.license })
        }
        positionMs: page.pageState.player ? page.pageState.player.position : 0
        onSeekRequested: (ms) => { if (page.pageState.player) page.pageState.player.seekTo(ms) }
    }
}
