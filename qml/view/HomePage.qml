import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Audio

// The page at "/": the live section, the media section and the listener's own
// ("我的"), chosen with the bottom navigation bar, and the mini player over them. It starts the player state hub
// and releases the audio player when it goes away.
Page {
    id: home
    objectName: "homePage"
    title: qsTr("Quilmer直播")
    background: Rectangle { color: Theme.surface }

    // The keyboard starts in the shown section's list.
    function focusDefault() {
        const section = [liveSection, mediaSection, mineSection][pages.currentIndex].item
        if (section)
            section.focusDefault()
    }

    property int _selectedIndex: 0
    // From a wide window on, the navigation is a rail on the left instead of the bottom bar.
    readonly property bool wide: width >= Metrics.wideWindow

    function _onItemTapped(index: int): void {
        _selectedIndex = index
        pages.jumpToPage(index)
    }

    function _onItemPage(index: int): void {
        _selectedIndex = index
    }

    Component.onCompleted: PageManager.init()
    Component.onDestruction: PageManager.dispose()

    // First in the Tab order, as it is first on the screen.
    BottomNavigation {
        id: rail
        objectName: "navigationRail"
        rail: true
        visible: home.wide
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: implicitWidth
        currentIndex: home._selectedIndex
        onItemTapped: (index) => home._onItemTapped(index)
    }

    // A paged view that never swipes: only the program changes its page. The live
    // section is made anew each time it is shown; the media section is made the
    // first time and then kept alive, so its tab and tab screen survive a visit
    // to the live section.
    Item {
        id: pages
        objectName: "homePages"
        anchors.fill: parent
        anchors.leftMargin: home.wide ? rail.width : 0

        property int currentIndex: 0
        property bool mediaCreated: false
        property bool liveShownOnce: false

        function jumpToPage(index: int): void {
            if (currentIndex === index)
                return
            currentIndex = index
            home._onItemPage(index)
        }

        // The sections' screens are read only once the window has shown its first
        // frame, which then waits for the navigation alone: made, or even read,
        // before it, they would hold it back.
        FirstFrameWatch {
            id: firstFrame
            // The media section's types are read in the background then, so the
            // first visit finds them ready (a visit before waits for them).
            onShownChanged: pages.mediaTypes = Qt.createComponent("Videos.qml", Component.Asynchronous)
        }
        property Component mediaTypes: null

        // At launch the live list follows the first frame by a frame or two. Later
        // visits make it at once, so a tap never shows an empty section.
        Loader {
            id: liveSection
            objectName: "liveSection"
            // Clipped itself, not only through `pages`: the mini player's blur draws
            // `pages` apart from the window's clips, and so draws it with the same
            // (clipped) shader programs as the window.
            clip: true
            anchors.fill: parent
            active: pages.currentIndex === 0 && (firstFrame.shown || pages.liveShownOnce)
            asynchronous: !pages.liveShownOnce
            source: "Livestream.qml"
            onLoaded: {
                pages.liveShownOnce = true
                // The focus waited for the list at launch.
                const stack = home.StackView.view as PageStack
                if (stack)
                    stack.rescueFocus()
            }
        }
        Loader {
            id: mediaSection
            objectName: "mediaSection"
            clip: true // as the live section, for the blur
            anchors.fill: parent
            active: pages.currentIndex === 1 || pages.mediaCreated
            visible: pages.currentIndex === 1
            onLoaded: pages.mediaCreated = true
            source: "Videos.qml"
        }
        // The listener's own lists, made anew each time they are shown.
        Loader {
            id: mineSection
            objectName: "mineSection"
            clip: true // as the live section, for the blur
            anchors.fill: parent
            active: pages.currentIndex === 2
            source: "Mine.qml"
        }
    }

    // The mini player's picture travels to and from the now-playing page.
    readonly property var sharedElements: ({ currentArtWork: miniPlayer.shown ? miniPlayer.artwork : null })

    MiniPlayer {
        id: miniPlayer
        objectName: "miniPlayer"
        backdrop: pages
        anchors.left: pages.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    footer: BottomNavigation {
        visible: !home.wide
        currentIndex: home._selectedIndex
        onItemTapped: (index) => home._onItemTapped(index)
    }
}
