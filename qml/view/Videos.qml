pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quilmer

// The media section: a titled page with a video tab and an audio tab. Tabs change
// only by tapping their labels; the tab screen shown is made anew each time. The
// search (the title bar's button, or Ctrl+F) narrows whichever tab is shown.
Page {
    id: videos
    title: qsTr("视频")
    background: Rectangle { color: Theme.surface }

    function focusDefault() {
        const video = tabView.currentItem as VideoAll
        const audio = tabView.currentItem as AudioAll
        if (video)
            video.focusDefault()
        else if (audio)
            audio.focusDefault()
    }
    readonly property string searchText: search.text
    property bool searching: false

    function openSearch() {
        searching = true
        search.forceActiveFocus()
        search.selectAll()
    }

    header: Column {
        TitleBar {
            width: parent.width
            title: qsTr("视频")
            ToolButton {
                objectName: "searchButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: qsTr("搜索")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name + " (Ctrl+F)"
                contentItem: MaterialIcon { name: "search" }
                onClicked: videos.searching && search.text === "" ? videos.searching = false : videos.openSearch()
            }
        }
        LabelTabBar {
            id: tabs
            objectName: "mediaTabs"
            width: parent.width
            labels: [qsTr("视频"), qsTr("音频")]
            Accessible.name: qsTr("媒体")
        }
        Item {
            width: parent.width
            height: visible ? search.implicitHeight + 8 : 0
            visible: videos.searching || search.text !== ""
            SearchField {
                id: search
                objectName: "searchField"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                onDone: {
                    videos.searching = false
                    videos.focusDefault()
                }
            }
        }
    }

    Shortcut {
        sequence: StandardKey.Find
        enabled: videos.visible
        onActivated: videos.openSearch()
    }

    // The tab screen shown, made anew each time its tab is chosen; a change of tab
    // slides the new screen in from the side of its tab as the old one leaves.
    StackView {
        id: tabView
        objectName: "tabView"
        anchors.fill: parent
        clip: true
        readonly property int duration: 300
        property int shownIndex: 0 // the tab whose screen is shown (or coming)
        // +1 when the new tab lies to the right of the old one
        property int direction: 1

        initialItem: videoTab

        // Animated on the interface thread, not by an animator: an animator's matrix
        // counts as scaled even at a scale of 1, so the sliding screens' texts could
        // not be drawn in one batch and Qt linked a text program for them alone.
        // The slide's frames come as evenly either way.
        replaceEnter: Transition {
            NumberAnimation { property: "x"; from: tabView.direction * tabView.width; to: 0; duration: tabView.duration; easing.type: Easing.OutCubic }
        }
        replaceExit: Transition {
            NumberAnimation { property: "x"; from: 0; to: -tabView.direction * tabView.width; duration: tabView.duration; easing.type: Easing.OutCubic }
        }

        Connections {
            target: tabs
            function onCurrentIndexChanged() {
                tabView.direction = tabs.currentIndex > tabView.shownIndex ? 1 : -1
                tabView.shownIndex = tabs.currentIndex
                tabView.replace(tabs.currentIndex === 0 ? videoTab : audioTab)
            }
        }
    }

    Component { id: videoTab; VideoAll { searchText: videos.searchText } }
    Component { id: audioTab; AudioAll { searchText: videos.searchText } }
}
