pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Catalogue

// The video tab: the video catalogue as a list below a medium window width and as a
// grid from there, with speaker and year filters. The grid has at least 2 columns and
// takes another whenever its tiles would grow wider than Metrics.videoTileMaxWidth.
Item {
    id: screen
    // The media section's search text.
    property string searchText

    // The grid's edges and gaps are 16 wide: n tiles of t take 16 + n * (t + 16).
    readonly property int columns: Window.width < Metrics.mediumWindow ? 1
                                   : Math.max(2, Math.ceil((width - 16) / (Metrics.videoTileMaxWidth + 16)))

    function focusDefault() { skeleton.focusDefault() }

    VideoCatalogue {
        id: videoCatalogue
        searchText: screen.searchText
        Component.onCompleted: _fetchVideo()
    }

    ListScreen {
        id: skeleton
        anchors.fill: parent
        catalogue: videoCatalogue
        availability: videoCatalogue.availability
        filters: true
        searchText: screen.searchText
        refresh: () => videoCatalogue._videoDown()
        view: screen.columns === 1 ? listLayout : gridLayout
    }

    Component {
        id: listLayout
        ListView {
            id: videoList
            objectName: "videoList"
            model: videoCatalogue
            Accessible.role: Accessible.List
            Accessible.name: qsTr("视频列表")
            bottomMargin: Metrics.miniPlayerHeight
            Keys.onPressed: (event) => ListKeys.handle(videoList, event, ListView.Contain)
            delegate: VideoListItem {
                required property var model
                required property int index
                width: ListView.view.width
                isGrid: false
                videoRecord: model
                // The list is one stop in the Tab order: its current row.
                focus: ListView.isCurrentItem
                focusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                onOpening: videoList.currentIndex = index
                onMenuRequested: (x, y) => {
                    videoList.currentIndex = index
                    screen.openMenu(this, x, y, index, model)
                }
            }
        }
    }

    // The grid: rows of tiles, each row as tall as its tallest tile (pictures keep
    // their own shape), 16 between rows and columns and around the edge. It can
    // always be dragged, so a short grid still pulls to refresh.
    Component {
        id: gridLayout
        // The grid is one stop in the Tab order: its current tile. Up and Down
        // move between rows (the list's own keys), Left and Right along a row and
        // on to the next or previous row, Home, End and the page keys as in a list.
        ListView {
            id: grid
            objectName: "videoGrid"
            readonly property int columns: screen.columns
            readonly property real tileWidth: (width - 32 - 16 * (columns - 1)) / columns
            // The current tile's column in the current row; the last row may be short.
            property int column: 0
            readonly property int tilesInCurrentRow: Math.min(columns, videoCatalogue.count - currentIndex * columns)
            readonly property int currentColumn: Math.max(0, Math.min(column, tilesInCurrentRow - 1))
            function moveAlong(step) {
                const at = currentIndex * columns + currentColumn + step
                if (at < 0 || at >= videoCatalogue.count)
                    return
                currentIndex = Math.floor(at / columns)
                column = at % columns
                positionViewAtIndex(currentIndex, ListView.Contain)
            }
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                    moveAlong(event.key === Qt.Key_Left ? -1 : 1)
                    event.accepted = true
                    return
                }
                if (event.key === Qt.Key_Home)
                    column = 0
                else if (event.key === Qt.Key_End)
                    column = columns - 1
                ListKeys.handle(grid, event, ListView.Contain)
            }
            model: GridRows {
                id: gridRows
                source: videoCatalogue
                columns: grid.columns
            }
            // Entries that came or went before the current tile move it with its entry.
            function keepCurrentEntry(first, change) {
                const at = currentIndex * columns + currentColumn
                if (first > at)
                    return
                const moved = Math.max(0, Math.min(gridRows.source.rowCount() - 1, at + change))
                currentIndex = Math.floor(moved / columns)
                column = moved % columns
            }
            Connections {
                target: gridRows.source
                function onRowsInserted(parent, first, last) { grid.keepCurrentEntry(first, last - first + 1) }
                function onRowsRemoved(parent, first, last) { grid.keepCurrentEntry(first, -(last - first + 1)) }
            }
            leftMargin: 16
            rightMargin: 16
            topMargin: 16
            bottomMargin: 16 + Metrics.miniPlayerHeight
            spacing: 16
            boundsBehavior: Flickable.DragOverBounds
            // Rows that scroll out are used again for the rows that scroll in.
            reuseItems: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("视频网格")
            delegate: FocusScope {
                id: gridRow
                required property int index
                readonly property bool isCurrentRow: ListView.isCurrentItem
                width: tiles.width
                height: tiles.height
                focus: isCurrentRow
                Row {
                    id: tiles
                    spacing: 16
                    Repeater {
                        // This row's videos: their tiles follow the catalogue's roles,
                        // through loads, filters and the row's reuse for another.
                        model: ModelSlice {
                            source: videoCatalogue
                            first: gridRow.index * grid.columns
                            length: grid.columns
                        }
                        VideoListItem {
                            required property var model
                            required property int index
                            readonly property bool isCurrentTile: gridRow.isCurrentRow && index === grid.currentColumn
                            width: grid.tileWidth
                            isGrid: true
                            videoRecord: model
                            focus: isCurrentTile
                            focusPolicy: isCurrentTile ? Qt.TabFocus : Qt.NoFocus
                            onOpening: {
                                grid.currentIndex = gridRow.index
                                grid.column = index
                            }
                            onMenuRequested: (x, y) => {
                                opening()
                                screen.openMenu(this, x, y, gridRow.index * grid.columns + index, model)
                            }
                        }
                    }
                }
            }
        }
    }

    // Each tile's context menu.
    RowMenu { id: rowMenu }
    function openMenu(tile: Item, x: real, y: real, row: int, entry: var) {
        rowMenu.openAt(tile, x, y, { list: videoCatalogue, row: row, isVideo: true, finished: entry.finished,
                                     favourite: entry.favourite === true, address: entry.url || "",
                                     itemId: entry.id, downloadState: entry.downloadState,
                                     downloadStale: entry.downloadStale === true })
    }
}
