.pragma library
.import QtQuick as QtQuick

// Whether a window of this visibility (an item's `Window.visibility`) is on the
// screen: a hidden or minimised one is not, and what would move in it waits. An
// unfocused window still shows, so `Window.active` does not tell.
function shows(visibility) {
    return visibility !== QtQuick.Window.Hidden && visibility !== QtQuick.Window.Minimized
}
