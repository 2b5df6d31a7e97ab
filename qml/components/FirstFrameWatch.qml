import QtQuick

// Whether the window this lies in has shown a frame since this was made. What the
// window's first frame can do without waits for `shown`, so that it is neither made
// nor its types read before that frame.
Item {
    id: watch
    property bool shown: false
    visible: false

    Connections {
        target: watch.Window.window
        enabled: !watch.shown
        function onFrameSwapped() { watch.shown = true }
    }
}
