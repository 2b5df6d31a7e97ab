import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Catalogue

// The video tab: the video catalogue as a list below 600 px of window width and as
// a grid of 2 columns from 600 and of 3 from 980, with speaker and year filters.
Item {
    id: screen
    // The media section's search text.
    property string searchText

    readonly property int columns: Window.width >= 980 ? 3 : Window.width >= 600 ? 2 : 1

    VideoCatalogue {
        id: videoCatalogue
        searchText: screen.searchText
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
                Accessible.name: qsTr("视频列表")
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

    // The grid: rows of tiles, each row as tall as its tallest tile (pictures keep
    // their own shape), 16 between rows and columns and around the edge. It can
    // always be dragged, so a short grid still pulls to refresh.
    Component {
        id: gridLayout
        PullToRefresh {
            refresh: () => videoCatalogue._videoDown()
            ListView {
                id: grid
                objectName: "videoGrid"
                readonly property int columns: screen.columns
                readonly property real tileWidth: (width - 32 - 16 * (columns - 1)) / columns
                // Tiles read their records again after every load or filter.
                property int revision: 0
                Connections {
                    target: videoCatalogue
                    function onModelReset() { grid.revision++ }
                }
                model: Math.ceil(videoCatalogue.count / columns)
                leftMargin: 16
                rightMargin: 16
                topMargin: 16
                bottomMargin: 16 + 77
                spacing: 16
                boundsBehavior: Flickable.DragOverBounds
                Accessible.role: Accessible.List
                Accessible.name: qsTr("视频网格")
                delegate: Row {
                    id: gridRow
                    required property int index
                    spacing: 16
                    Repeater {
                        model: grid.columns
                        VideoListItem {
                            required property int index
                            readonly property int item: gridRow.index * grid.columns + index
                            visible: item < videoCatalogue.count
                            width: grid.tileWidth
                            isGrid: true
                            videoRecord: grid.revision, visible ? videoCatalogue.videoAt(item) : ({})
                        }
                    }
                }
            }
        }
    }

    EmptyListView {
        parent: layoutLoader.item
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        visible: parent !== null && videoCatalogue.count === 0 && !videoCatalogue.speakerChosen
                 && !videoCatalogue.yearChosen && screen.searchText.trim() === ""
        availability: videoCatalogue.availability
        pull: layoutLoader.item
    }

    NoResultsView {
        parent: layoutLoader.item
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        visible: parent !== null && videoCatalogue.count === 0 && term !== ""
        term: screen.searchText.trim()
    }
}
