import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Audio
import Quilmer.Media
import Quilmer.Platform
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
    // while nothing plays.
    Loader {
        anchors.fill: parent
        active: root.shown && root.backdrop !== null
        sourceComponent: BlurredBackdrop {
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
    Loader {
        id: body
        width: parent.width
        height: parent.height
        active: root.shown || root.shownOnce
        sourceComponent: barContent
    }

    // The swipes: sideways skips and springs back; downward slides the bar away.
    Component {
        id: barContent
        Item {
            id: content
            readonly property Item artwork: art

            DragHandler {
                id: swipe
                target: null
                property real dx: 0
                property real dy: 0
                onTranslationChanged: { dx = translation.x; dy = Math.max(0, translation.y) }
                onActiveChanged: {
                    if (active)
                        return
                    const threshold = root.width * 0.25
                    if (dy > root.height * 0.5 && Math.abs(dy) > Math.abs(dx)) {
                        slideAway.start()
                    } else if (dx > threshold) {
                        PageManager.previous()
                    } else if (dx < -threshold) {
                        PageManager.next()
                    }
                    dx = 0
                    dy = 0
                }
            }
            transform: Translate {
                x: swipe.active && Math.abs(swipe.dx) > Math.abs(swipe.dy) ? swipe.dx : 0
                y: swipe.active && swipe.dy > Math.abs(swipe.dx) ? swipe.dy : slideOffset.y
                Behavior on x { enabled: !swipe.active; SpringAnimation { spring: 3; damping: 0.3 } }
            }

            QtObject { id: slideOffset; property real y: 0 }
            SequentialAnimation {
                id: slideAway
                NumberAnimation { target: slideOffset; property: "y"; to: root.height; duration: 200 }
                ScriptAction {
                    script: {
                        Haptics.longPress()
                        PageManager.stopFromQml()
                        slideOffset.y = 0
                    }
                }
            }

            // The line and the row lie in a column of at most Metrics.miniPlayerContentMaxWidth,
            // centred: in a wide window the title and its buttons stay together.
            Item {
                id: contentColumn
                width: Math.min(parent.width, Metrics.miniPlayerContentMaxWidth)
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
            }

            Slider {
                id: slider
                objectName: "miniSlider"
                readonly property int p: Math.floor(PageManager.progressCurrent / 1000)
                readonly property int t: Math.floor(PageManager.progressTotal / 1000)
                visible: p >= 0 && p <= t
                anchors.left: contentColumn.left
                anchors.right: contentColumn.right
                height: 6
                padding: 0
                // In seconds, as a screen reader reads it. A slider clamps the value it is
                // given to its range then and there: a position that arrives before the
                // length would stay clamped, so the value is bound again when the length comes.
                from: 0
                to: Math.max(1, t)
                value: Math.min(p, t)
                onToChanged: value = Qt.binding(() => Math.min(p, t))
                stepSize: 5
                // The thin bar is for the pointer; the keyboard seeks on the now-playing page.
                focusPolicy: Qt.NoFocus
                Accessible.name: qsTr("播放进度")
                onMoved: PageManager.seek(Math.round(value) * 1000)
                // The line ends on whole pixels: it moves (and the window draws) only
                // when it grows by one.
                background: Rectangle {
                    y: (slider.height - 3) / 2
                    width: slider.availableWidth
                    height: 3
                    color: "transparent"
                    Rectangle { width: PixelSteps.filled(slider.visualPosition, 1, parent.width); height: 3; color: Theme.redAccent }
                }
                handle: Rectangle {
                    x: PixelSteps.filled(slider.visualPosition, 1, slider.availableWidth - width)
                    y: (slider.height - height) / 2
                    width: 3; height: 3; radius: 1.5
                    color: Theme.redAccent
                }
            }

            RowLayout {
                anchors.fill: contentColumn
                anchors.topMargin: 8
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 12

                Rectangle {
                    // a flat card with corners of 30 holding the picture clipped to 25
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 30
                    color: Theme.surfaceContainerHigh
                    CachedImage {
                        id: art
                        anchors.fill: parent
                        source: root.song ? root.song.artUri : ""
                        radius: 25
                        decodeSize: Qt.size(80, 80)
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        width: parent.width
                        text: root.song ? root.song.title : ""
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        Accessible.name: text
                    }
                    Label {
                        objectName: "miniPlayerSubtitle"
                        width: parent.width
                        text: PageManager.queueUnplayable ? Texts.failure(PageManager.queueFailure)
                                                          : root.song ? root.song.artist : ""
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSize * 0.9
                        color: PageManager.queueUnplayable ? Theme.errorText : Theme.colorOnSurfaceVariant
                        Accessible.name: text
                    }
                }
                ControlButtons {
                    visible: !PageManager.queueUnplayable
                    compact: true
                    buttons: ["Play/Pause"]
                }
                ToolButton {
                    objectName: "miniPlayerRetry"
                    visible: PageManager.queueUnplayable
                    Accessible.name: qsTr("重试")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name
                    contentItem: MaterialIcon { name: "refresh"; size: 25 }
                    onClicked: PageManager.retry()
                }
                ToolButton {
                    Accessible.name: qsTr("停止")
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name
                    contentItem: MaterialIcon { name: "stop"; size: 25 }
                    onClicked: PageManager.stopFromQml()
                }
            }

            TapHandler {
                // a tap on the item row, outside the buttons, opens the now-playing page
                onTapped: Router.push("/mainPlayerPlaying")
            }
        }
    }
}
