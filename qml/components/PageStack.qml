import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Route

// The page stack the router drives: every push creates a new page, which fades in
// over the page below; a pop fades the page out. Covered pages keep their state.
StackView {
    id: stack

    readonly property int fadeDuration: 300

    initialItem: HomePage {}

    pushEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.fadeDuration }
    }
    // The page below stays as it is while the new one fades in over it.
    pushExit: Transition {
        PauseAnimation { duration: stack.fadeDuration }
    }
    popEnter: Transition {
        PauseAnimation { duration: stack.fadeDuration }
    }
    popExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.fadeDuration }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit

    Connections {
        target: Router
        function onPagePushed(page, properties) {
            const below = stack.currentItem
            stack.push(page, properties)
            stack.flySharedElements(below, stack.currentItem)
        }
        function onPagePopped() {
            if (stack.depth <= 1)
                return
            const leaving = stack.currentItem
            stack.pop()
            stack.flySharedElements(leaving, stack.currentItem)
        }
    }

    // Shared elements: a page names items in `sharedElements` ({ tag: item }); an
    // element that both the page that goes and the page that comes name, and that
    // is shown on both, flies from one place to the other during the fade.
    function flySharedElements(fromPage, toPage) {
        const from = fromPage && fromPage.sharedElements ? fromPage.sharedElements : {}
        const to = toPage && toPage.sharedElements ? toPage.sharedElements : {}
        for (const tag in from) {
            const source = from[tag]
            const target = to[tag]
            if (!source || !target || !source.visible || source.width <= 0 || !target.visible)
                continue
            flightComponent.createObject(flightLayer, { sourceItem: source, target: target, duration: fadeDuration })
        }
    }
    Item {
        id: flightLayer
        objectName: "sharedElementLayer"
        parent: stack.Window.contentItem
        anchors.fill: parent
        z: 1000
    }
    Component {
        id: flightComponent
        SharedElementFlight {}
    }

    // The back actions a desktop user expects: Escape, Alt+Left and the mouse's back button.
    // In full screen Escape belongs to the video: it leaves full screen first.
    Shortcut {
        sequences: [StandardKey.Back, "Escape", "Alt+Left"]
        enabled: stack.depth > 1 && stack.Window.window !== null && stack.Window.window.visibility !== Window.FullScreen
        onActivated: Router.pop()
    }
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: Router.pop()
    }
}
