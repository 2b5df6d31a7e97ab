import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Interaction
import Quilmer.Route
import "ItemTree.js" as ItemTree

// The page stack the router drives: every push creates a new page, which fades in
// over the page below; a pop fades the page out. Covered pages keep their state.
// The keyboard focus goes with the pages: a new page gets its own first control
// (`focusDefault()`), and a page shown again gets back the control it had.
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

    // The control that had the focus on each covered page, by depth.
    property var focusBelow: []

    Connections {
        target: Router
        function onPagePushed(page, properties) {
            const below = stack.currentItem
            stack.focusBelow.push(stack.Window.activeFocusItem)
            stack.push(page, properties)
            stack.flySharedElements(below, stack.currentItem)
            stack.focusPage(stack.currentItem)
        }
        function onPagePopped() {
            if (stack.depth <= 1)
                return
            const leaving = stack.currentItem
            stack.pop()
            stack.flySharedElements(leaving, stack.currentItem)
            const before = stack.focusBelow.pop()
            if (before && before.visible && stack.currentItem && ItemTree.isInside(before, stack.currentItem))
                before.forceActiveFocus(Qt.OtherFocusReason)
            else
                stack.focusPage(stack.currentItem)
        }
    }

    // The page's own first control once it is built, else the first in the Tab order.
    function focusPage(page) {
        if (!page)
            return
        if (typeof page.focusDefault === "function")
            page.focusDefault()
        else
            page.nextItemInFocusChain(true).forceActiveFocus(Qt.OtherFocusReason)
    }

    // Focus never rests where nothing can use it. When a pop-up closes (Qt leaves the
    // focus on the window itself), the control that had it gets it back; at start-up,
    // or when the focused control goes (the mini player hiding after Stop, a section
    // unloaded), the shown page's first control takes it.
    property Item lastFocus: null
    function rescueFocus() {
        const window = stack.Window.window
        if (!window || !window.active || !stack.currentItem)
            return
        const item = window.activeFocusItem
        if (item && item.visible && !KeyboardFocus.isRegion(item)) {
            if (ItemTree.isInside(item, stack.currentItem))
                lastFocus = item
            return
        }
        if (lastFocus && lastFocus.visible && ItemTree.isInside(lastFocus, stack.currentItem))
            lastFocus.forceActiveFocus(Qt.OtherFocusReason)
        else
            focusPage(stack.currentItem)
    }
    Connections {
        target: stack.Window.window
        function onActiveFocusItemChanged() { Qt.callLater(stack.rescueFocus) }
        function onActiveChanged() { Qt.callLater(stack.rescueFocus) }
    }
    Connections {
        target: stack.Window.window ? stack.Window.window.activeFocusItem : null
        ignoreUnknownSignals: true
        function onVisibleChanged() { Qt.callLater(stack.rescueFocus) }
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

    // The back actions a desktop user expects: Escape, Alt+Left (the desktop's Back
    // key) and the mouse's back button. Alt+Left is not named twice: a sequence a
    // shortcut holds twice is ambiguous, and an ambiguous shortcut does nothing.
    // In full screen Escape belongs to the video: it leaves full screen first.
    Shortcut {
        sequences: [StandardKey.Back, "Escape"]
        enabled: stack.depth > 1 && stack.Window.window !== null && stack.Window.window.visibility !== Window.FullScreen
        onActivated: Router.pop()
    }
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: Router.pop()
    }
}
