import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Media
import Quilmer.Route

// The now-playing page: the current item's picture and texts, the seek bar, the
// transport controls, and the repeat and shuffle toggles. Each part follows only
// the value it shows.
Page {
    id: page
    title: qsTr("正在播放")
    background: Rectangle { color: Theme.surface }

    // The keyboard starts on play/pause, so Space does what it always does here.
    function focusDefault() {
        if (!transport.focusPlayButton())
            closeButton.forceActiveFocus(Qt.OtherFocusReason)
    }
    readonly property var song: PageManager.currentSong
    readonly property Item artwork: art
    // The picture travels between the mini player and this page.
    readonly property var sharedElements: ({ currentArtWork: art })

    header: ToolBar {
        Material.background: Theme.surface
        Material.elevation: 0
        ToolButton {
            id: closeButton
            objectName: "closeButton"
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTr("关闭")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name + " (Esc)"
            contentItem: MaterialIcon { name: "expand_more"; size: 28 }
            onClicked: Router.pop()
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        contentHeight: column.implicitHeight
        clip: true

        // A wide window keeps the page in a column of its own width, centred, so
        // the controls stay together.
        Column {
            id: column
            width: page.Window.width >= Metrics.wideWindow ? Math.min(flick.width, 640) : flick.width
            x: (flick.width - width) / 2
            spacing: 0
            // What the page holds besides the cover (the spacing is 0).
            readonly property real heightBesideCover: {
                let sum = 0
                for (let i = 0; i < children.length; ++i) {
                    if (children[i] !== cover)
                        sum += children[i].height
                }
                return sum
            }

            Item { width: 1; height: 20 }
            // CurrentSongArtUri: a square at least a fifth of the window wide, grown
            // into the room the page leaves below everything else, up to the column's
            // width: a narrow window's cover takes the width it has, and no page has
            // a small cover over empty space.
            Item {
                id: cover
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.song ? Math.min(parent.width, Math.max(page.Window.width * 0.2, flick.height - parent.heightBesideCover)) : 0
                height: width
                CachedImage {
                    id: art
                    objectName: "currentSongArt"
                    anchors.fill: parent
                    source: page.song ? page.song.artUri : ""
                    radius: 30
                    decodeSize: Qt.size(DecodeSize.side(width), DecodeSize.side(width))
                }
            }
            Item { width: 1; height: 20 }
            Item { width: 1; height: 8 }
            Marquee {
                objectName: "currentSongTitle"
                width: parent.width
                text: page.song ? page.song.title : ""
                font.pixelSize: Theme.textSize * 1.5
            }
            Item { width: 1; height: 8 }
            Label {
                objectName: "currentSongNumber"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: page.song && page.song.extras && page.song.extras.number !== undefined && page.song.extras.number !== null
                      ? String(page.song.extras.number) : ""
            }
            Item { width: 1; height: 8 }
            Label {
                objectName: "currentSongArtist"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: page.song ? page.song.artist : ""
            }
            Item { width: 1; height: 8 }
            Label {
                objectName: "currentSongLicense"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                function part(key) {
                    const extras = page.song ? page.song.extras : null
                    return extras && extras[key] !== undefined && extras[key] !== null ? String(extras[key]) : ""
                }
                text: part("attribution") + "  " + part("license")
            }
            Item { width: 1; height: 60 }
            SeekBar {
                objectName: "audioProgressBar"
                width: parent.width
                current: PageManager.progressCurrent
                buffered: PageManager.progressBuffered
                total: PageManager.progressTotal
                onSeekRequested: (ms) => PageManager.seek(ms)
            }
            Item { width: 1; height: 20 }
            // Back and forward 10 s on either side of the transport controls.
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                ToolButton {
                    objectName: "backTenButton"
                    focusPolicy: Qt.TabFocus
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: qsTr("后退10秒")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name + " (←)"
                    contentItem: MaterialIcon { name: "replay_10"; size: 32 }
                    onClicked: PageManager.skipBackward()
                }
                ControlButtons {
                    id: transport
                    anchors.verticalCenter: parent.verticalCenter
                    compact: false
                }
                ToolButton {
                    objectName: "forwardTenButton"
                    focusPolicy: Qt.TabFocus
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: qsTr("前进10秒")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name + " (→)"
                    contentItem: MaterialIcon { name: "forward_10"; size: 32 }
                    onClicked: PageManager.skipForward()
                }
            }
            RowLayout {
                width: parent.width
                height: 40
                // Toggles that say their state: checked follows the player, and is bound
                // again after a click (which would otherwise set it by itself).
                ToolButton {
                    objectName: "repeatButton"
                    focusPolicy: Qt.TabFocus
                    readonly property bool on: PageManager.repeatButton !== Playback.RepeatMode.None
                    Layout.alignment: Qt.AlignHCenter
                    checkable: true
                    checked: on
                    Accessible.name: PageManager.repeatButton === Playback.RepeatMode.One ? qsTr("重复：单曲")
                                   : PageManager.repeatButton === Playback.RepeatMode.All ? qsTr("重复：全部")
                                   : qsTr("重复：关")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name
                    contentItem: MaterialIcon {
                        name: PageManager.repeatButton === Playback.RepeatMode.One ? "repeat_one" : "repeat"
                        color: PageManager.repeatButton === Playback.RepeatMode.None ? Theme.toggleOff : Theme.colorOnSurface
                    }
                    onClicked: {
                        PageManager.repeat()
                        checked = Qt.binding(() => on)
                    }
                }
                ToolButton {
                    objectName: "shuffleButton"
                    focusPolicy: Qt.TabFocus
                    Layout.alignment: Qt.AlignHCenter
                    checkable: true
                    checked: PageManager.isShuffleModeEnabled
                    Accessible.name: qsTr("随机")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name
                    contentItem: MaterialIcon {
                        name: "shuffle"
                        color: PageManager.isShuffleModeEnabled ? Theme.colorOnSurface : Theme.toggleOff
                    }
                    onClicked: {
                        PageManager.shuffle()
                        checked = Qt.binding(() => PageManager.isShuffleModeEnabled)
                    }
                }
            }
            ListeningControls {
                width: parent.width
                onQueueRequested: queue.open()
            }
            // Evens out quiet and loud recordings, and the player pages' sound too.
            Switch {
                objectName: "levellingSwitch"
                anchors.horizontalCenter: parent.horizontalCenter
                focusPolicy: Qt.TabFocus
                text: Texts.levelling
                checked: PageManager.levelling
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: text + " (L)"
                onToggled: {
                    PageManager.setLevelling(checked)
                    checked = Qt.binding(() => PageManager.levelling)
                }
            }
            Item { width: 1; height: 8 }
            ItemMarksPanel {
                id: marksPanel
                width: parent.width
                marks: ItemMarks {
                    kind: page.song && page.song.isVideo ? "video" : "audio"
                    itemId: page.song ? page.song.id : ""
                    details: page.song ? page.song : ({})
                }
                positionMs: PageManager.progressCurrent
                onSeekRequested: (ms) => PageManager.seek(ms)
                onBookmarkShown: (row) => {
                    // Scrolled as far as it takes to show the row whole, and no further.
                    const top = row.mapToItem(flick.contentItem, 0, 0).y
                    const bottom = top + row.height + 20
                    if (bottom > flick.contentY + flick.height)
                        flick.contentY = Math.min(bottom - flick.height, Math.max(0, flick.contentHeight - flick.height))
                    else if (top < flick.contentY)
                        flick.contentY = top
                }
            }
            Item { width: 1; height: 20 }
        }
    }

    // Never an empty page: while the first entry loads a spinner; when nothing of the
    // queue can be played, why, and the way to try again.
    BusyIndicator {
        anchors.centerIn: parent
        running: !page.song && !PageManager.queueUnplayable
                 && (PageManager.processingState === Playback.ProcessingState.Loading
                     || PageManager.processingState === Playback.ProcessingState.Buffering)
        visible: running
    }
    Label {
        anchors.centerIn: parent
        visible: !page.song && !PageManager.queueUnplayable && PageManager.processingState === Playback.ProcessingState.Idle
        text: qsTr("没有正在播放的录音")
        color: Theme.colorOnSurfaceVariant
        Accessible.name: text
    }
    ProblemView {
        objectName: "queueProblem"
        anchors.fill: parent
        visible: PageManager.queueUnplayable
        headline: qsTr("无法播放")
        cause: Texts.failure(PageManager.queueFailure)
        onRetryRequested: PageManager.retry()
    }

    OnDemandPopup {
        id: queue
        parentItem: page.contentItem
        popup: Component { QueueView {} }
    }

    // Keys the focused control leaves to the page: ← and → go back and forward 10 s,
    // Space plays and pauses, as in every desktop player; + and - (or Ctrl+↑ and
    // Ctrl+↓) turn the volume, M mutes, N and P go to the next and previous entry, B
    // adds a bookmark, L switches the levelling. A focused button keeps Space for itself, and a slider its arrows. The page's controls take the focus by
    // Tab only, so a click on one leaves Space with the player.
    Keys.onPressed: (event) => {
        const volumeBy = (step) => PageManager.setVolume(Math.max(0, Math.min(1, PageManager.volume + step)))
        if (event.modifiers === Qt.ControlModifier && (event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
            volumeBy(event.key === Qt.Key_Up ? 0.05 : -0.05)
            event.accepted = true
            return
        }
        // + and - come with Shift on many layouts, and from the keypad.
        if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal || event.key === Qt.Key_Minus) {
            if (event.modifiers & ~(Qt.ShiftModifier | Qt.KeypadModifier))
                return
            volumeBy(event.key === Qt.Key_Minus ? -0.05 : 0.05)
            event.accepted = true
            return
        }
        if (event.modifiers !== Qt.NoModifier)
            return
        if (event.key === Qt.Key_Left)
            PageManager.skipBackward()
        else if (event.key === Qt.Key_Right)
            PageManager.skipForward()
        else if (event.key === Qt.Key_Space)
            PageManager.playButton === PlayerStates.ButtonState.Playing ? PageManager.pause() : PageManager.play()
        else if (event.key === Qt.Key_B)
            marksPanel.addBookmark()
        else if (event.key === Qt.Key_M)
            PageManager.setMuted(!PageManager.muted)
        else if (event.key === Qt.Key_L)
            PageManager.setLevelling(!PageManager.levelling)
        else if (event.key === Qt.Key_N)
            PageManager.next()
        else if (event.key === Qt.Key_P)
            PageManager.previous()
        else
            return
        event.accepted = true
    }
}
