import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Audio
import Quilmer.Platform
import Quilmer.Route

// The mini player's bar (MiniPlayer): a thin position slider, the item, play/pause
// and stop. The swipes: sideways skips and springs back; downward slides the bar away.
Item {
    id: bar
    readonly property var song: PageManager.currentSong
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
            const threshold = bar.width * 0.25
            if (dy > bar.height * 0.5 && Math.abs(dy) > Math.abs(dx)) {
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
        NumberAnimation { target: slideOffset; property: "y"; to: bar.height; duration: 200 }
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
                source: bar.song ? bar.song.artUri : ""
                radius: 25
                decodeSize: Qt.size(80, 80)
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Label {
                width: parent.width
                text: bar.song ? bar.song.title : ""
                elide: Text.ElideRight
                textFormat: Text.PlainText
                Accessible.name: text
            }
            Label {
                objectName: "miniPlayerSubtitle"
                width: parent.width
                text: PageManager.queueUnplayable ? Texts.failure(PageManager.queueFailure)
                                                  : bar.song ? bar.song.artist : ""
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
