pragma Singleton
import QtQuick

// Sizes several screens share, in logical pixels: one place for each.
QtObject {
    // The mini player's bar; lists leave this much room below their last row.
    readonly property int miniPlayerHeight: 77
    // The bottom navigation bar's height, and its items' in the rail.
    readonly property int navigationBarHeight: 72
    // From this window width: the navigation rail, the audio list's columns, the video
    // grid's third column, the now-playing page's narrower column.
    readonly property int wideWindow: 980
    // From this window width the videos are a grid.
    readonly property int mediumWindow: 600
    // The line between two rows of a list, which takes no height of its own.
    readonly property real hairline: 0.5
}
