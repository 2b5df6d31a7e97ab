pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilmer
import "TimeText.js" as TimeText
import "ItemTree.js" as ItemTree
import Quilmer.Media
import Quilmer.Native
import Quilmer.Video

// A video with its on-screen controls. The picture is always drawn (the player
// needs somewhere to draw before it opens its item); the controls come once the
// chrome controller exists, and follow its settings: they hide a while after the
// last interaction, the picture zooms and pans up to the controller's scale,
// the options menu offers the playback speeds, and full screen covers the window.
// A live stream (`live` set) has a "直播" badge instead of a seek bar and no speeds:
// back 30 s within what the player holds, and the way back to the live edge.
Item {
    id: chrome
    property VideoPlayer player
    property ChromeController controller
    // A live stream's page: null for a video.
    property LiveStream live: null
    readonly property bool isLive: live !== null
    // Keyboard shortcuts apply only while the page is the one shown.
    property bool keysEnabled: true
    // The page lets the picture be drawn under the window in its place: while it is
    // settled (no fade running), opaque nowhere over the chrome, and covering the
    // rest of the window.
    property bool underlayOnPage: false
    // The page lays something over the picture (its loading view, a problem, a
    // button): the picture then stays in the window's scene, under it.
    property bool coveredByPage: false

    readonly property bool active: controller !== null && player !== null && player.isInitialized
    property bool fullScreen: false
    property bool controlsShown: controller ? controller.showControlsOnInitialize : true
    readonly property bool gestureActive: pinch.active || pan.active
    // What the controls show of the playing position, followed only while they are
    // shown: hidden, they then make no frames of the window (a picture in a window
    // of its own leaves the window nothing else to draw).
    property real shownPosition: 0
    property real shownBehindMs: 0
    function followPosition() {
        if (!controls.visible)
            return
        shownPosition = player ? player.position : 0
        shownBehindMs = isLive ? live.behindMs : 0
    }
    Connections {
        target: chrome.player
        function onPositionChanged() { chrome.followPosition() }
    }
    Connections {
        target: chrome.live
        function onChanged() { chrome.followPosition() }
    }
    readonly property real zoom: picture.scale

    // Where the chrome sits when not in full screen; full screen moves it over the window.
    property Item homeParent
    Component.onCompleted: homeParent = parent
    property int windowVisibilityBefore: Window.Windowed

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("视频播放器")
    Accessible.focusable: true
    // The picture takes the keyboard's focus, so Space plays; the controls follow it
    // in the Tab order. Filling the screen, it is not ringed.
    activeFocusOnTab: true
    readonly property bool showsFocusRing: !fullScreen

    function showControls() {
        controlsShown = true
        // Counted again from now, only where they hide at all (not while paused).
        if (hidesControls)
            hideTimer.restart()
    }
    function togglePlay() {
        if (!active) return
        if (player.playing) player.pause(); else player.play()
        showControls()
    }
    function seekBy(ms: real): void {
        if (!active) return
        // A live stream moves within what is held, never past its live point.
        if (isLive) live.stepBy(ms); else player.seekTo(player.position + ms)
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
        // A moved item loses the keyboard's focus; the keys must still reach the video.
        chrome.forceActiveFocus(Qt.OtherFocusReason)
        showControls()
    }
    function resetZoom() {
        picture.scale = 1
        picture.x = 0
        picture.y = 0
    }

    anchors.fill: parent
    clip: true

    // Behind the picture drawn as a texture; a picture drawn under the window has
    // nothing over it.
    Rectangle { anchors.fill: parent; color: "black"; visible: !picture.underlay }

    // What the window's overlay draws over the picture: a pop-up, a message, the
    // keyboard's focus ring (which the picture's own window leaves a hole for).
    readonly property Item windowOverlay: Overlay.overlay
    readonly property Item focusRing: {
        const items = windowOverlay ? windowOverlay.children : []
        for (let i = 0; i < items.length; ++i) {
            if (items[i].objectName === "focusRing" && items[i].visible)
                return items[i]
        }
        return null
    }
    readonly property bool overlayCovers: {
        const items = windowOverlay ? windowOverlay.children : []
        for (let i = 0; i < items.length; ++i) {
            if (items[i] !== chrome && items[i].objectName !== "focusRing" && items[i].visible)
                return true
        }
        return false
    }
    // The places of the picture with something still drawn over it: the live badge,
    // the ring's strokes (3 px inside its edges).
    function holes() {
        let places = new Array(0)
        if (liveBadge.visible)
            places.push(Qt.rect(liveBadge.x, liveBadge.y, liveBadge.width, liveBadge.height))
        if (focusRing) {
            // Read for the binding: the ring moves with the focus.
            void [focusRing.x, focusRing.y, focusRing.width, focusRing.height]
            const r = focusRing.mapToItem(chrome, 0, 0, focusRing.width, focusRing.height)
            places.push(Qt.rect(r.x, r.y, r.width, 3), Qt.rect(r.x, r.y + r.height - 3, r.width, 3),
                        Qt.rect(r.x, r.y, 3, r.height), Qt.rect(r.x + r.width - 3, r.y, 3, r.height))
        }
        return places
    }

    VideoSurface {
        id: picture
        player: chrome.player
        // At its own size, filling the screen or on a settled page, the picture is
        // drawn straight into the window, under everything (a pass fewer per frame);
        // zoomed, or while the page fades, it goes back to its own framebuffer, which
        // moves, clips and fades with the chrome.
        // With nothing moving over it, cheaper still: in a native window of its own,
        // the window's scene not drawn for each picture. Where it can have one, the
        // page does not draw it under the window: mpv places it there by margins that
        // a change to its own window would have to undo out of step with the frames.
        underlay: (chrome.fullScreen || (chrome.underlayOnPage && !picture.ownWindowsAvailable)) && scale === 1
        ownWindow: (chrome.fullScreen || chrome.underlayOnPage) && scale === 1 && !controls.visible
                   && !chrome.coveredByPage && !chrome.overlayCovers
        holes: chrome.holes()
        width: chrome.width
        height: chrome.height
        transformOrigin: Item.TopLeft
        // The zoomed picture always covers the chrome: no black edges from panning.
        function clampPosition() {
            x = Math.min(0, Math.max(chrome.width - width * scale, x))
            y = Math.min(0, Math.max(chrome.height - height * scale, y))
        }
        onScaleChanged: clampPosition()
        // Leaving full screen zoomed, the picture shrinks with the chrome.
        onWidthChanged: clampPosition()
        onHeightChanged: clampPosition()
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
        property point lastPosition: Qt.point(-1, -1)
        // The scene repeats a still pointer's hover with each frame it draws (a
        // playing video's): only a move is the user's, and shows the controls.
        onPointChanged: {
            const p = point.position
            if (p.x === lastPosition.x && p.y === lastPosition.y)
                return
            lastPosition = p
            chrome.showControls()
        }
    }
    TapHandler {
        enabled: chrome.active
        onTapped: chrome.controlsShown ? (chrome.controlsShown = false) : chrome.showControls()
        onDoubleTapped: chrome.setFullScreen(!chrome.fullScreen)
    }

    // The controls hide by themselves while playing, but not while the pointer rests on
    // their bar, whose controls it may be about to use (the big button over the
    // picture goes with the rest).
    readonly property bool hidesControls: active && player.playing && controlsShown && !speedMenu.opened
                                          && !progress.pressed && !barHover.hovered
    Timer {
        id: hideTimer
        interval: chrome.controller ? chrome.controller.hideControlsTimerMs : 1000
        running: chrome.hidesControls
        onTriggered: chrome.controlsShown = false
    }
    Connections {
        target: chrome.player
        // Counted from the start of playback as well as from the last interaction.
        function onPlayingChanged() { if (chrome.hidesControls) hideTimer.restart() }
    }

    Item {
        id: controls
        anchors.fill: parent
        visible: opacity > 0
        onVisibleChanged: chrome.followPosition()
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

        // The big button in the middle is for the pointer: the bar's button does the
        // same for the keyboard and the screen reader, under the same name.
        CircleButton {
            id: bigPlay
            anchors.centerIn: parent
            width: 56; height: 56
            focusPolicy: Qt.NoFocus
            Accessible.ignored: true
            fill: Qt.rgba(0, 0, 0, 0.45)
            contentItem: MaterialIcon {
                name: chrome.player && chrome.player.playing ? "pause" : "play_arrow"
                size: 36
                color: "white"
            }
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
            HoverHandler { id: barHover }

            ToolButton {
                id: playButton
                focusPolicy: Qt.TabFocus
                width: 40; height: 40
                contentItem: MaterialIcon { name: chrome.player && chrome.player.playing ? "pause" : "play_arrow"; color: "white" }
                Accessible.name: chrome.player && chrome.player.playing ? qsTr("暂停") : qsTr("播放")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name + " (Space)"
                onClicked: chrome.togglePlay()
            }
            // On a live stream, in the seek bar's place: how far behind, back 30 s, and
            // the way back to the edge.
            Row {
                id: liveControls
                visible: chrome.isLive
                anchors.verticalCenter: parent.verticalCenter
                width: bar.width - playButton.width - muteButton.width - fullScreenButton.width - bar.spacing * 3
                spacing: 8
                ToolButton {
                    id: backButton
                    focusPolicy: Qt.TabFocus
                    width: 40; height: 40
                    enabled: chrome.isLive && chrome.live.canGoBack
                    contentItem: MaterialIcon { name: "replay_30"; color: backButton.enabled ? "white" : "gray" }
                    Accessible.name: Texts.back30
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name + " (←)"
                    onClicked: { chrome.live.goBack(); chrome.showControls() }
                }
                Label {
                    objectName: "liveBehind"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chrome.isLive && chrome.live.behind
                    color: "white"
                    font.pixelSize: 12
                    textFormat: Text.PlainText
                    text: chrome.isLive ? Texts.behindBy(TimeText.format(chrome.shownBehindMs)) : ""
                    Accessible.name: text
                }
                Button {
                    objectName: "goLive"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chrome.isLive && chrome.live.behind
                    focusPolicy: Qt.TabFocus
                    flat: true
                    Material.foreground: "white"
                    text: Texts.goLive
                    Accessible.name: text
                    ToolTip.visible: hovered
                    ToolTip.text: text + " (End)"
                    onClicked: { chrome.live.goLive(); chrome.showControls() }
                }
            }
            Label {
                id: timeText
                visible: !chrome.isLive
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                font.pixelSize: 12
                text: chrome.player ? TimeText.format(progress.pressed ? progress.value * 1000 : chrome.shownPosition)
                                      + " / " + (chrome.player.duration >= 0 ? TimeText.format(chrome.player.duration) : "--:--")
                                    : ""
                Accessible.name: text
            }
            Slider {
                id: progress
                visible: !chrome.isLive
                focusPolicy: Qt.TabFocus
                anchors.verticalCenter: parent.verticalCenter
                width: bar.width - playButton.width - timeText.width - muteButton.width - optionsButton.width
                       - fullScreenButton.width - bar.spacing * 6
                enabled: chrome.active && chrome.controller.draggableProgressBar && chrome.player.duration > 0
                // In seconds, as a screen reader reads it; the arrow keys step 5 s.
                from: 0
                to: chrome.player && chrome.player.duration > 0 ? chrome.player.duration / 1000 : 1
                value: chrome.shownPosition / 1000
                stepSize: 5
                live: false
                Material.accent: Theme.redAccent
                Accessible.name: qsTr("进度")
                onMoved: {
                    chrome.showControls()
                    // A drag seeks on release; a key seeks at once.
                    if (!pressed)
                        chrome.player.seekTo(Math.round(value * 1000))
                }
                onPressedChanged: if (!pressed) { chrome.player.seekTo(Math.round(value * 1000)); chrome.showControls() }
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
                        chrome.seekBy(event.key === Qt.Key_PageUp ? 30000 : -30000)
                        event.accepted = true
                    }
                }
            }
            ToolButton {
                id: muteButton
                focusPolicy: Qt.TabFocus
                width: 40; height: 40
                visible: chrome.controller ? chrome.controller.allowMuting : false
                contentItem: MaterialIcon { name: chrome.player && chrome.player.muted ? "volume_off" : "volume_up"; color: "white" }
                Accessible.name: chrome.player && chrome.player.muted ? qsTr("取消静音") : qsTr("静音")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name + " (M)"
                onClicked: { chrome.player.muted = !chrome.player.muted; chrome.showControls() }
            }
            ToolButton {
                id: optionsButton
                focusPolicy: Qt.TabFocus
                width: 40; height: 40
                // Its menu holds the speeds alone, which a live stream does not offer.
                visible: chrome.controller ? chrome.controller.showOptions && !chrome.isLive : false
                contentItem: MaterialIcon { name: "more_vert"; color: "white" }
                Accessible.name: qsTr("选项")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: speedMenu.open()
                OnDemandPopup {
                    id: speedMenu
                    parentItem: optionsButton
                    popup: Component {
                        Menu {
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
                }
            }
            ToolButton {
                id: fullScreenButton
                focusPolicy: Qt.TabFocus
                width: 40; height: 40
                visible: chrome.controller ? chrome.controller.allowFullScreen : false
                contentItem: MaterialIcon { name: chrome.fullScreen ? "fullscreen_exit" : "fullscreen"; color: "white" }
                Accessible.name: chrome.fullScreen ? qsTr("退出全屏") : qsTr("全屏")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name + " (F)"
                onClicked: chrome.setFullScreen(!chrome.fullScreen)
            }
        }
    }

    // The live badge, over the picture while the stream plays.
    Rectangle {
        id: liveBadge
        objectName: "liveBadge"
        visible: chrome.isLive && chrome.active
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
        width: badgeText.implicitWidth + 16
        height: badgeText.implicitHeight + 6
        radius: 4
        color: Theme.redAccent
        Accessible.role: Accessible.StaticText
        Accessible.name: Texts.live
        Label {
            id: badgeText
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: 13
            font.weight: Font.Bold
            textFormat: Text.PlainText
            text: Texts.live
            Accessible.ignored: true
        }
    }

    // Keys the focused control leaves to the video (a focused button keeps Space, the
    // progress slider its arrows): Space plays and pauses, ← and → seek 10 s (on a
    // live stream within what is held, → never past the live point, and End goes
    // back to it), F fills the screen, M mutes. The bar's controls take the focus by Tab only, so a click on
    // one leaves these keys with the video.
    Keys.enabled: chrome.active && chrome.keysEnabled
    Keys.onPressed: (event) => {
        if (event.modifiers !== Qt.NoModifier)
            return
        switch (event.key) {
        case Qt.Key_Space: chrome.togglePlay(); break
        case Qt.Key_Left: chrome.seekBy(-10000); break
        case Qt.Key_Right: chrome.seekBy(10000); break
        case Qt.Key_End:
            if (!chrome.isLive)
                return
            chrome.live.goLive()
            chrome.showControls()
            break
        case Qt.Key_F: chrome.setFullScreen(!chrome.fullScreen); break
        case Qt.Key_M:
            if (!chrome.controller.allowMuting)
                return
            chrome.player.muted = !chrome.player.muted
            chrome.showControls()
            break
        default:
            return
        }
        event.accepted = true
    }
    Shortcut {
        sequence: "Escape"
        enabled: chrome.fullScreen
        onActivated: chrome.setFullScreen(false)
    }
    // The keyboard's media keys, while the page is shown, act on its player.
    Shortcut {
        sequences: ["Media Play", "Toggle Media Play/Pause", "Media Pause"]
        context: Qt.ApplicationShortcut
        enabled: chrome.keysEnabled && chrome.player !== null
        onActivated: chrome.togglePlay()
    }

    // Filling the screen, the chrome covers the window's pages, which are then not
    // drawn at all: nothing opaque may lie over a picture drawn under the window.
    readonly property Item windowContent: Window.window ? Window.window.contentItem : null
    readonly property bool hidesPages: fullScreen && windowContent !== null && !ItemTree.isInside(chrome, windowContent)
    Binding {
        target: chrome.windowContent
        property: "visible"
        value: false
        when: chrome.hidesPages
        restoreMode: Binding.RestoreValue
    }

    // A page that goes while in full screen gives the window back as it was.
    Component.onDestruction: {
        if (hidesPages)
            windowContent.visible = true
        if (fullScreen && Window.window)
            Window.window.visibility = windowVisibilityBefore
    }
}
