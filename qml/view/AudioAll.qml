pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Common
import Quilmer.Route

// The audio tab: the audio catalogue with speaker and year filters. A tap opens the
// now-playing page and plays the whole listed selection from the tapped row; the
// row being played carries a small visualizer.
Item {
    id: screen
    // The media section's search text.
    property string searchText

    AudioCatalogue {
        id: audioCatalogue
        searchText: screen.searchText
        // The player's entry: its row reads `current` (ids compared as text, in C++).
        // A video's sound in the queue is not the recording of the same id.
        currentId: PageManager.currentSong && !PageManager.currentSong.isVideo ? PageManager.currentSong.id : ""
        Component.onCompleted: _fetchAudios()
    }

    function focusDefault() { skeleton.focusDefault() }

    // The listed selection as a queue (entries that cannot be played left out),
    // started at the tapped row. A row without an address says so instead.
    function play(row: int): void {
        if (!audioCatalogue.isPlayable(row)) {
            Notices.post(qsTr("这条录音没有可播放的地址"))
            return
        }
        Router.push("/mainPlayerPlaying")
        PlayRequests.playQueueOf(audioCatalogue, row)
    }

    ListScreen {
        id: skeleton
        anchors.fill: parent
        catalogue: audioCatalogue
        availability: audioCatalogue.availability
        filters: true
        searchText: screen.searchText
        refresh: () => audioCatalogue._livestreamDown()

        // One column below a wide window; from there as many columns of about 420 px
        // as the width holds, so a wide window is used, not left empty.
        view: GridView {
            id: list
            objectName: "audioList"
            readonly property int columns: screen.Window.width >= Metrics.wideWindow ? Math.max(1, Math.floor(width / 420)) : 1
            model: audioCatalogue
            Accessible.role: Accessible.List
            Accessible.name: qsTr("音频列表")
            bottomMargin: Metrics.miniPlayerHeight // room for the mini player
            cellWidth: Math.floor(width / columns)
            cellHeight: 68
            // Rows that scroll out are used again for the rows that scroll in.
            reuseItems: true
            Keys.onPressed: (event) => ListKeys.handle(list, event, GridView.Contain)

            delegate: ItemDelegate {
                id: rowItem
                required property int index
                required property var model
                width: list.cellWidth
                height: 68
                // A row without an address to play is dimmed (a tap says why); one heard
                // to its end is drawn quieter.
                opacity: !model.playable ? 0.45 : model.finished ? 0.6 : 1
                // The list is one stop in the Tab order: its current row.
                focus: GridView.isCurrentItem
                focusPolicy: GridView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                Accessible.focusable: true
                // Then whether it is kept offline ("已下载"), or how far its download got.
                Accessible.name: Texts.rowName(model.title, model.number, model.speaker,
                                               Texts.joined(model.progressText, Texts.downloadMark(model.downloadState, model.downloadProgress)))
                Accessible.description: model.current ? qsTr("正在播放") : !model.playable ? qsTr("没有可播放的地址") : ""
                onClicked: {
                    GridView.view.currentIndex = index
                    screen.play(index)
                }
                function openMenu(x: real, y: real): void {
                    GridView.view.currentIndex = index
                    rowMenu.openAt(rowItem, x, y, { list: audioCatalogue, row: index, isVideo: false, finished: model.finished,
                                                    favourite: model.favourite === true, address: model.url || "",
                                                    itemId: model.id, downloadState: model.downloadState,
                                                    downloadStale: model.downloadStale === true })
                }
                onPressAndHold: openMenu(width / 2, height / 2)
                Keys.onPressed: (event) => {
                    if (ListKeys.opensMenu(event)) {
                        event.accepted = true
                        openMenu(24, height / 2)
                    }
                }
                ContextClick { onRequested: (x, y) => rowItem.openMenu(x, y) }

                contentItem: RowLayout {
                    spacing: 12
                    Item {
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        CachedImage {
                            anchors.fill: parent
                            source: rowItem.model.thumbnail || ""
                            radius: 22
                            decodeSize: Qt.size(88, 88)
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            width: parent.width
                            text: rowItem.model.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Label {
                            width: parent.width
                            text: rowItem.model.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 15 * 0.9
                            font.weight: Font.Medium
                            color: Theme.colorOnSurfaceVariant
                        }
                    }
                    // Available offline, or how far its download got.
                    Label {
                        objectName: "rowDownload"
                        readonly property string mark: Texts.downloadMark(rowItem.model.downloadState, rowItem.model.downloadProgress)
                        visible: mark !== ""
                        text: mark
                        font.pixelSize: 12
                        color: Theme.redAccent
                        Accessible.ignored: true
                    }
                    // Its length, or how much is left, or that it was heard to its end.
                    Label {
                        objectName: "rowProgress"
                        visible: text !== ""
                        text: rowItem.model.progressText !== "" ? rowItem.model.progressText : rowItem.model.length
                        font.pixelSize: 13
                        color: Theme.colorOnSurfaceVariant
                        Accessible.ignored: true
                    }
                    // Made for the playing row only: a hundred thousand rows hold
                    // no bars, and none animate out of sight.
                    Repeater {
                        model: rowItem.model.current ? 1 : 0
                        MusicVisualizer {
                            objectName: "playingMarker"
                            animating: PageManager.isPlaying
                        }
                    }
                }

                Rectangle {
                    visible: rowItem.index >= list.columns
                    width: parent.width
                    height: Metrics.hairline
                    color: Theme.outlineVariant
                }
                // How far in a recording in progress is.
                Rectangle {
                    objectName: "rowProgressBar"
                    visible: rowItem.model.progress > 0
                    anchors.bottom: parent.bottom
                    width: parent.width * rowItem.model.progress
                    height: 2
                    color: Theme.redAccent
                }
            }
        }
    }

    // Each row's context menu.
    RowMenu { id: rowMenu }
}
