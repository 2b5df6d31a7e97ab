pragma ComponentBehavior: Bound
import QtQuick
import Quilmer
import Quilmer.Audio
import Quilmer.Media
import Quilmer.Route

// The compact player over the bottom of the home screen while audio is loaded:
// a thin position slider, the item, play/pause and stop. A tap opens the
// now-playing page; a sideways swipe skips, a downward swipe stops.
Item {
    id: root

    // The content lying behind the bar, blurred under it.
    property Item backdrop: null
    readonly property var song: PageManager.currentSong
    // Shown while audio is loaded, and while the queue stopped on an entry it could not
    // play (the server gone): that entry, why, and the way to try again.
    readonly property bool shown: (PageManager.processingState !== Playback.ProcessingState.Idle || PageManager.queueUnplayable)
                                  && song !== undefined && song !== null
    readonly property Item artwork: body.item ? body.item.artwork : null
    property bool shownOnce: false
    onShownChanged: if (shown) shownOnce = true

    implicitHeight: shown ? Metrics.miniPlayerHeight : 0
    visible: shown
    clip: true
    // One stop in the Tab order of its own (its buttons follow); Return, Enter or
    // Space there opens the now-playing page.
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("迷你播放器")
    Accessible.description: song ? Texts.rowName(song.title, song.extras ? song.extras.number : "", song.artist) : ""
    Accessible.focusable: true
    function activate() {
        Router.push("/mainPlayerPlaying")
        return true
    }

    // What lies behind the bar, blurred with a sigma of 8. The pages behind have no
    // background of their own, so the blur lies on the surface colour: without it the
    // sharp page would show through the blur's clear parts.
    Rectangle { anchors.fill: parent; color: Theme.surface }
    // Made only while the bar is shown: nothing behind the bar is drawn twice
    // while nothing plays. A Repeater of one or none, as a Loader cannot make a
    // component that reads this file's ids.
    Repeater {
        model: root.shown && root.backdrop !== null ? 1 : 0
        BlurredBackdrop {
            anchors.fill: parent
            backdrop: root.backdrop
            deviation: 8
        }
    }
    // The surface over the blur, so that the texts read at 4.5:1 or more whatever
    // picture lies behind: even over black the blur then shows no darker than 80 %
    // of the surface's light.
    Rectangle {
        anchors.fill: parent
        color: Theme.surface
        opacity: 0.8
    }

    // The bar's content is made the first time it is shown (a start with nothing to
    // play, the usual one, draws its first frame without it) and kept from then on.
    // Its types are not read before the first frame either, which they would hold
    // back: they are read in the background once it is out, so that the bar finds
    // them read (one shown sooner reads them at once).
    Loader {
        id: body
        width: parent.width
        height: parent.height
        active: root.shown || root.shownOnce
        source: "MiniPlayerBar.qml"
    }
    FirstFrameWatch {
        property Component types: null
        onShownChanged: types = Qt.createComponent("MiniPlayerBar.qml", Component.Asynchronous)
    }
}
