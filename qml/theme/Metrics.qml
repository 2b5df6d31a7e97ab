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
    // The widest a video tile grows: a wider grid takes another column. With the grid's
    // gaps of 16 the tiles then stay between about 280 and this.
    readonly property int videoTileMaxWidth: 420
    // The widest the mini player's content spreads, centred in a wider bar.
    readonly property int miniPlayerContentMaxWidth: 900
    // The line between two rows of a list, which takes no height of its own.
    readonly property real hairline: 0.5
}
