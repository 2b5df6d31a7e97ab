import QtQuick
import QtQuick.Controls
import Quilmer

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
        function onPagePushed(page, properties) { stack.push(page, properties) }
        function onPagePopped() { if (stack.depth > 1) stack.pop() }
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
