import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Video
import "TimeText.js" as TimeText

// A page that plays one catalogue entry: the title bar with its back arrow, then a
// scrolling column with the 16:9 player box and whatever the page adds under it.
// The box shows the loading view until the chrome can be shown.
Page {
    id: page
    property string id
    // From the router when the page opens at a moment (a bookmark's), in milliseconds.
    property string at: ""
    property alias pageTitle: titleBar.title
    property alias table: pageState.table
    property alias startsPlaying: pageState.startsPlaying
    readonly property alias pageState: pageState
    default property alias details: detailsColumn.data

    title: pageTitle
    // Opaque everywhere but the player box, where the picture may be drawn under the
    // window (mpv paints the rest of the window black, which this covers).
    readonly property real videoBoxTop: contentItem.y + videoBox.y - scroller.contentY
    background: Item {
        Rectangle {
            width: parent.width
            height: Math.max(0, page.videoBoxTop)
            color: Theme.surface
        }
        Rectangle {
            y: Math.max(0, page.videoBoxTop + videoBox.height)
            width: parent.width
            height: Math.max(0, parent.height - y)
            color: Theme.surface
        }
    }
    header: TitleBar { id: titleBar; showBack: true }

    // The keyboard starts on the video, so Space plays it.
    function focusDefault() { chrome.forceActiveFocus(Qt.OtherFocusReason) }

    PlayerPageState {
        id: pageState
        entryId: page.id
        startAtMs: /^[0-9]{1,15}$/.test(page.at) ? Number(page.at) : -1
    }
    Component.onCompleted: pageState.setUp()
    Component.onDestruction: pageState.dispose()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: qsTr("滚动") }

        Column {
            id: column
            width: scroller.width

            // 16:9 across the page, but never taller than the page: a wide, low window
            // keeps the controls in view (the picture shrinks to fit, the text scrolls).
            Item {
                id: videoBox
                width: parent.width
                height: Math.min(width * 9 / 16, scroller.height)

                VideoChrome {
                    id: chrome
                    player: pageState.player
                    controller: pageState.chromeController
                    live: pageState.live
                    keysEnabled: page.StackView.status === StackView.Active
                    // A fade between pages is drawn through the picture's framebuffer.
                    underlayOnPage: page.StackView.status === StackView.Active
                    coveredByPage: loadingView.visible || startOver.visible || playerProblem.visible
                }

                Rectangle {
                    id: loadingView
                    anchors.fill: parent
                    visible: !pageState.ready && pageState.problem === PlayerPageState.None && !pageState.retrying
                    color: Theme.surface
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Loading")

                    Column {
                        anchors.centerIn: parent
                        spacing: 20
                        BusyIndicator {
                            anchors.horizontalCenter: parent.horizontalCenter
                            running: loadingView.visible
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("Loading")
                            Accessible.name: text
                        }
                    }
                }

                // Taken up where it was left: for a few seconds, the way back to the start.
                Button {
                    id: startOver
                    objectName: "startOver"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: 12
                    visible: pageState.ready && pageState.startOverOffered
                    text: qsTr("从头播放")
                    Accessible.name: text
                    onClicked: pageState.startOver()
                }

                // What keeps the entry from playing, and the way to try again; a live
                // stream that dropped says how long it has shown nothing while it
                // reconnects by itself.
                ProblemView {
                    id: playerProblem
                    objectName: "playerProblem"
                    anchors.fill: parent
                    visible: pageState.problem !== PlayerPageState.None || pageState.retrying
                    headline: pageState.retrying ? Texts.reconnecting : qsTr("无法播放")
                    cause: pageState.retrying ? Texts.sinceLastPicture(TimeText.format(pageState.live.sinceLastPictureMs))
                         : pageState.problem === PlayerPageState.EntryMissing ? qsTr("找不到这个条目")
                         : pageState.problem === PlayerPageState.NoAddress ? qsTr("这个条目没有可播放的地址")
                         : Texts.failure(pageState.failure)
                    busy: pageState.retrying
                    onRetryRequested: pageState.retry()
                }
            }

            Column {
                id: detailsColumn
                width: parent.width
            }
        }
    }
}
