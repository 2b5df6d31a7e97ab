import QtQuick
import QtQuick.Controls
import Quilmer

// Plays one video of the video catalogue, paused at the start until the user
// plays it, with the video's texts under the player.
PlayerPage {
    id: page
    pageTitle: qsTr("视频播放")
    table: "video"
    startsPlaying: false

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
}
