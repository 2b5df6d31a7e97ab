import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Catalogue

// The video tab: the video catalogue as a list below 600 px of window width and as
// a grid of 2 columns from 600 and of 3 from 980, with speaker and year filters.
Item {
    id: screen

    readonly property int columns: Window.width >= 980 ? 3 : Window.width >= 600 ? 2 : 1

    VideoCatalogue {
        id: videoCatalogue
        Component.onCompleted: _fetchVideo()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CatalogueFilters {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            catalogue: videoCatalogue
        }

        Loader {
            id: layoutLoader
            objectName: "videoLayout"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: screen.columns === 1 ? listLayout : gridLayout
        }
    }

    Component {
        id: listLayout
        PullToRefresh {
            refresh: () => videoCatalogue._videoDown()
            ListView {
                objectName: "videoList"
                model: videoCatalogue
                Accessible.role: Accessible.List
                Accessible.name: "视频列表"
                bottomMargin: 77
                delegate: VideoListItem {
                    required property var model
                    width: ListView.view.width
                    isGrid: false
                    videoRecord: model
                }
            }
        }
    }

    Component {
        id: gridLayout
        PullToRefresh {
            refresh: () => videoCatalogue._videoDown()
            GridView {
                id: grid
                objectName: "videoGrid"
                readonly property int columns: screen.columns
                readonly property real cellSize: (width - 16) / columns
                model: videoCatalogue
                leftMargin: 16
                topMargin: 16
                bottomMargin: 16 + 77
                cellWidth: cellSize
                // One row's cells take the height of the tallest tile: the widest
                // picture plus two title lines and both text lines.
                cellHeight: (cellSize - 16) * 9 / 16 + 12 + 2 * 22 + 4 + 20 + 18 + 16
                boundsBehavior: Flickable.DragOverBounds
                Accessible.role: Accessible.List
                Accessible.name: "视频网格"
                delegate: Item {
                    required property var model
                    width: grid.cellWidth
                    height: grid.cellHeight
                    VideoListItem {
                        width: parent.width - 16
                        isGrid: true
                        videoRecord: parent.model
                    }
                }
            }
        }
    }

    EmptyListView {
        parent: layoutLoader.item
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        visible: parent !== null && videoCatalogue.count === 0 && videoCatalogue.selectedSpeaker === ""
                 && videoCatalogue.selectedYear === ""
        availability: videoCatalogue.availability
        pull: layoutLoader.item
    }
}
