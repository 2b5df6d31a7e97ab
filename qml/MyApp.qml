import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quilmer

// The root view: title, light theme, and the page stack the routes drive.
ApplicationWindow {
    id: window
    title: "Quilmer直播"
    width: 420
    height: 780
    visible: true

    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.colorOnSurface
    color: Theme.surface
    Behavior on color { ColorAnimation { duration: Theme.themeAnimationDuration; easing.type: Easing.Linear } }

    PageStack {
        anchors.fill: parent
    }
}
