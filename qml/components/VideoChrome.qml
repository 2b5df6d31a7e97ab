import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilmer
import "TimeText.js" as TimeText
import Quilmer.Media
import Quilmer.Native
import Quilmer.Video

// A video with its on-screen controls. The picture is always drawn (the player
// needs somewhere to draw before it opens its item); the controls come once the
// chrome controller exists, and follow its settings: they hide a while after the
// last interaction, the picture zooms and pans up to the controller's scale,
// the options menu offers the playback speeds, and full screen covers the window.
Item {
    id: chrome
    property VideoPlayer player
    property ChromeController controller
    // Keyboard shortcuts apply only while the page is the one shown.
    property bool keysEnabled: true

    readonly property bool active: controller !== null && player !== null && player.isInitialized
    property bool fullScreen: false
    property bool controlsShown: controller ? controller.showControlsOnInitialize : true
    readonly property bool gestureActive: pinch.active || pan.active
    readonly property real zoom: picture.scale

    // Where the chrome sits when not in full screen; full screen moves it over the window.
    property Item homeParent
    Component.onCompleted: homeParent = parent
    property int windowVisibilityBefore: Window.Windowed

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("视频播放器")

    function showControls() {
        controlsShown = true
        hideTimer.restart()
    }
    function togglePlay() {
        if (!active) return
        if (player.playing) player.pause(); else player.play()
        showControls()
    }
    function seekBy(ms) {
        if (!active) return
        player.seekTo(player.position + ms)
        showControls()
    }
    function setFullScreen(on) {
        if (!active || on === fullScreen || !controller.allowFullScreen) return
        const window = Window.window
        if (on) {
            windowVisibilityBefore = window.visibility
            chrome.parent = Overlay.overlay
            fullScreen = true
            window.visibility = Window.FullScreen
        } else {
            fullScreen = false
            chrome.parent = homeParent
            window.visibility = windowVisibilityBefore === Window.FullScreen ? Window.Windowed : windowVisibilityBefore
        }
        showControls()
    }
    function resetZoom() {
        picture.scale = 1
        picture.x = 0
        picture.y = 0
    }

    anchors.fill: parent
    clip: true

    Rectangle { anchors.fill: parent; color: "black" }

    VideoSurface {
        id: picture
        player: chrome.player
        width: chrome.width
        height: chrome.height
        transformOrigin: Item.TopLeft
        // The zoomed picture always covers the chrome: no black edges from panning.
        function clampPosition() {
            x = Math.min(0, Math.max(chrome.width - width * scale, x))
            y = Math.min(0, Math.max(chrome.height - height * scale, y))
        }
        onScaleChanged: clampPosition()
    }

    PinchHandler {
        id: pinch
        enabled: chrome.active && chrome.controller.zoomAndPan
        target: picture
        minimumScale: 1
        maximumScale: chrome.controller ? chrome.controller.maxScale : 1
        minimumRotation: 0
        maximumRotation: 0
        onActiveChanged: if (!active) { picture.clampPosition(); chrome.showControls() }
    }
    DragHandler {
        id: pan
        enabled: chrome.active && picture.scale > 1
        target: picture
        xAxis.minimum: chrome.width - picture.width * picture.scale
        xAxis.maximum: 0
        yAxis.minimum: chrome.height - picture.height * picture.scale
        yAxis.maximum: 0
        onActiveChanged: if (!active) chrome.showControls()
    }
    // Ctrl + wheel zooms about the pointer, as a pinch does on a touchpad.
    WheelHandler {
        enabled: chrome.active && chrome.controller.zoomAndPan
        acceptedModifiers: Qt.ControlModifier
        onWheel: event => {
            const maxScale = chrome.controller.maxScale
            const old = picture.scale
            const next = Math.max(1, Math.min(maxScale, old * Math.pow(1.2, event.angleDelta.y / 120)))
            const p = point.position
            picture.x = p.x - (p.x - picture.x) * next / old
            picture.y = p.y - (p.y - picture.y) * next / old
            picture.scale = next
        }
    }
    HoverHandler {
        enabled: chrome.active
        onPointChanged: chrome.showControls()
    }
    TapHandler {
        enabled: chrome.active
        onTapped: chrome.controlsShown ? (chrome.controlsShown = false) : chrome.showControls()
        onDoubleTapped: chrome.setFullScreen(!chrome.fullScreen)
    }

    Timer {
        id: hideTimer
        interval: chrome.controller ? chrome.controller.hideControlsTimerMs : 1000
        running: chrome.active && chrome.player.playing && chrome.controlsShown && !speedMenu.visible
                 && !progress.pressed
        onTriggered: chrome.controlsShown = false
    }
    Connections {
        target: chrome.player
        // Counted from the start of playback as well as from the last interaction.
        function onPlayingChanged() { if (chrome.player.playing) hideTimer.restart() }
    }

    Item {
        id: controls
        anchors.fill: parent
        visible: opacity > 0
        opacity: chrome.active && chrome.controller.showControls && chrome.controlsShown && !chrome.gestureActive ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: bar.height + 24
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.6) }
            }
        }

        RoundButton {
            id: bigPlay
            anchors.centerIn: parent
            width: 56; height: 56
            Material.background: Qt.rgba(0, 0, 0, 0.45)
            contentItem: MaterialIcon {
                name: chrome.player && chrome.player.playing ? "pause" : "play_arrow"
                size: 36
                color: "white"
            }
            Accessible.name: chrome.player && chrome.player.playing ? qsTr("暂停") : qsTr("播放")
            onClicked: chrome.togglePlay()
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 72; height: 72
            running: chrome.active && chrome.player.buffering && chrome.player.playing
            visible: running
            Material.accent: "white"
        }

        Row {
            id: bar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 4
            spacing: 2
            height: 40

            ToolButton {
                id: playButton
                width: 40; height: 40
                contentItem: MaterialIcon { name: chrome.player && chrome.player.playing ? "pause" : "play_arrow"; color: "white" }
                Accessible.name: chrome.player && chrome.player.playing ? qsTr("暂停") : qsTr("播放")
                onClicked: chrome.togglePlay()
            }
            Label {
                id: timeText
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                font.pixelSize: 12
                text: chrome.player ? TimeText.format(progress.pressed ? progress.value : chrome.player.position)
                                      + " / " + (chrome.player.duration >= 0 ? TimeText.format(chrome.player.duration) : "--:--")
                                    : ""
                Accessible.name: text
            }
            Slider {
                id: progress
                anchors.verticalCenter: parent.verticalCenter
                width: bar.width - playButton.width - timeText.width - muteButton.width - optionsButton.width
                       - fullScreenButton.width - bar.spacing * 6
                enabled: chrome.active && chrome.controller.draggableProgressBar && chrome.player.duration > 0
                from: 0
                to: chrome.player && chrome.player.duration > 0 ? chrome.player.duration : 1
                value: chrome.player ? chrome.player.position : 0
                live: false
                Material.accent: Theme.redAccent
                Accessible.name: qsTr("进度")
                onMoved: chrome.showControls()
                onPressedChanged: if (!pressed) { chrome.player.seekTo(Math.round(value)); chrome.showControls() }
            }
            ToolButton {
                id: muteButton
                width: 40; height: 40
                visible: chrome.controller ? chrome.controller.allowMuting : false
                contentItem: MaterialIcon { name: chrome.player && chrome.player.muted ? "volume_off" : "volume_up"; color: "white" }
                Accessible.name: chrome.player && chrome.player.muted ? qsTr("取消静音") : qsTr("静音")
                onClicked: { chrome.player.muted = !chrome.player.muted; chrome.showControls() }
            }
            ToolButton {
                id: optionsButton
                width: 40; height: 40
                visible: chrome.controller ? chrome.controller.showOptions : false
                contentItem: MaterialIcon { name: "more_vert"; color: "white" }
                Accessible.name: qsTr("选项")
                onClicked: speedMenu.open()
                Menu {
                    id: speedMenu
                    y: -height
                    title: qsTr("播放速度")
                    Repeater {
                        model: chrome.controller && chrome.controller.allowPlaybackSpeedChanging
                               ? chrome.controller.playbackSpeeds : []
                        MenuItem {
                            required property real modelData
                            text: modelData + "x"
                            checkable: true
                            checked: chrome.player && Math.abs(chrome.player.speed - modelData) < 0.001
                            onTriggered: chrome.player.speed = modelData
                        }
                    }
                    onClosed: chrome.showControls()
                }
            }
            ToolButton {
                id: fullScreenButton
                width: 40; height: 40
                visible: chrome.controller ? chrome.controller.allowFullScreen : false
                contentItem: MaterialIcon { name: chrome.fullScreen ? "fullscreen_exit" : "fullscreen"; color: "white" }
                Accessible.name: chrome.fullScreen ? qsTr("退出全屏") : qsTr("全屏")
                onClicked: chrome.setFullScreen(!chrome.fullScreen)
            }
        }
    }

    Shortcut {
        sequence: "Space"
        enabled: chrome.active && chrome.keysEnabled
        onActivated: chrome.togglePlay()
    }
    Shortcut {
        sequence: "Left"
        enabled: chrome.active && chrome.keysEnabled
        onActivated: chrome.seekBy(-10000)
    }
    Shortcut {
        sequence: "Right"
        enabled: chrome.active && chrome.keysEnabled
        onActivated: chrome.seekBy(10000)
    }
    Shortcut {
        sequence: "F"
        enabled: chrome.active && chrome.keysEnabled
        onActivated: chrome.setFullScreen(!chrome.fullScreen)
    }
    Shortcut {
        sequence: "M"
        enabled: chrome.active && chrome.keysEnabled && chrome.controller.allowMuting
        onActivated: { chrome.player.muted = !chrome.player.muted; chrome.showControls() }
    }
    Shortcut {
        sequence: "Escape"
        enabled: chrome.fullScreen
        onActivated: chrome.setFullScreen(false)
    }

    // A page that goes while in full screen gives the window back as it was.
    Component.onDestruction: if (fullScreen && Window.window) Window.window.visibility = windowVisibilityBefore
}
