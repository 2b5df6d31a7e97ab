import QtQuick
import QtQuick.Controls
import Quilmer

// The media section: a titled page with a video tab and an audio tab. Tabs change
// only by tapping their labels; the tab screen shown is made anew each time.
Page {
    id: videos
    background: Rectangle { color: Theme.surface }

    header: Column {
        TitleBar {
            width: parent.width
            title: "视频"
        }
        LabelTabBar {
            id: tabs
            objectName: "mediaTabs"
            width: parent.width
            labels: ["视频", "音频"]
            Accessible.name: "媒体"
        }
    }

    Loader {
        objectName: "tabView"
        anchors.fill: parent
        sourceComponent: tabs.currentIndex === 0 ? videoTab : audioTab
    }

    Component { id: videoTab; VideoAll {} }
    Component { id: audioTab; AudioAll {} }
}
