import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilmer
import Quilmer.Audio
import Quilmer.Platform
import Quilmer.Route

// The root view: title, light theme, and the page stack the routes drive.
ApplicationWindow {
    id: window
    // While something plays, the title says what (the task bar and window lists show it).
    title: PageManager.isPlaying && PageManager.currentSong
           ? qsTr("%1 — Quilmer直播").arg(Texts.titleOrUntitled(PageManager.currentSong.title)) : qsTr("Quilmer直播")
    // Placed and shown by the application (size and place of the last run).
    width: 420
    height: 780

    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.colorOnSurface
    color: Theme.surface
    // Everything in the window, pop-ups included, lies under one clip of the window's
    // own size. The lists clip their rows, and Qt links a second copy of each shader
    // program for what it draws clipped; with every item clipped, each program is
    // linked once (under software OpenGL some 0.5 MiB apiece). It hides nothing.
    Component.onCompleted: window.contentItem.parent.clip = true
    Behavior on color { ColorAnimation { duration: Theme.themeAnimationDuration; easing.type: Easing.Linear } }

    PageStack {
        anchors.fill: parent
    }

    // With the listener's setting on and the desktop's tray showing the app's icon,
    // closing the window hides it and playback goes on; the tray, the desktop's media
    // controls and a second start bring it back. A hidden window closed is the app
    // quitting, which goes on. Ctrl+Q quits from anywhere, through exit(): Qt.quit()
    // first closes the window, which may hide instead.
    onClosing: (close) => {
        if (KeepPlaying.hidesOnClose && window.visible) {
            close.accepted = false
            window.hide()
        }
    }
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: Qt.exit(0)
    }

    FocusIndicator {
        window: window
    }

    // The keyboard's media keys act while the window has the focus: on the audio
    // queue, or on a player page's video or stream while one is shown (its chrome
    // takes them then).
    readonly property bool playerPageShown: {
        const top = Router.paths.length > 0 ? Router.paths[Router.paths.length - 1] : ""
        return top.startsWith("/playVideo/") || top.startsWith("/playStream/")
    }
    Shortcut {
        sequences: ["Media Play", "Toggle Media Play/Pause", "Media Pause"]
        context: Qt.ApplicationShortcut
        enabled: !window.playerPageShown
        onActivated: PageManager.isPlaying ? PageManager.pause() : PageManager.play()
    }
    Shortcut { sequence: "Media Next"; context: Qt.ApplicationShortcut; enabled: !window.playerPageShown; onActivated: PageManager.next() }
    Shortcut { sequence: "Media Previous"; context: Qt.ApplicationShortcut; enabled: !window.playerPageShown; onActivated: PageManager.previous() }
    Shortcut { sequence: "Media Stop"; context: Qt.ApplicationShortcut; enabled: !window.playerPageShown; onActivated: PageManager.stopFromQml() }

    // The list of the keys, made the first time it is asked for.
    Shortcut {
        sequences: ["F1", "Ctrl+?", "Ctrl+Shift+/"]
        onActivated: keysHelp.open()
    }
    OnDemandPopup {
        id: keysHelp
        parentItem: window.contentItem
        popup: Component { KeysHelp {} }
    }

    // Above the mini player and the navigation bar on the home page; made once the
    // first frame is out, so a start that has nothing to say pays nothing for it.
    // In the overlay, shown only with a message: a video drawn in a window of its
    // own gives way to whatever the overlay shows.
    FirstFrameWatch { id: firstFrame }
    Loader {
        parent: Overlay.overlay
        visible: status === Loader.Ready && (item as Item).opacity > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Router.paths.length === 1 ? Metrics.navigationBarHeight + Metrics.miniPlayerHeight + 12 : 24
        z: 2000
        active: firstFrame.shown
        asynchronous: true
        source: "components/Toast.qml"
    }
}
