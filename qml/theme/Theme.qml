pragma Singleton
import QtQuick
import QtQuick.Controls

// The application's light colour scheme, every role of it; Qt's Material style
// takes only primary, accent, background and foreground, so the rest are read from here.
QtObject {
    readonly property color primary: "#E11D48"
    readonly property color colorOnPrimary: "#FFFFFF"
    readonly property color primaryContainer: "#E11D48"
    readonly property color colorOnPrimaryContainer: "#FFFFFF"
    readonly property color primaryFixed: "#F9CDD7"
    readonly property color primaryFixedDim: "#F29BAE"
    readonly property color colorOnPrimaryFixed: "#610D20"
    readonly property color colorOnPrimaryFixedVariant: "#710F24"

    readonly property color secondary: "#F4F4F5"
    readonly property color colorOnSecondary: "#000000"
    readonly property color secondaryContainer: "#F4F4F5"
    readonly property color colorOnSecondaryContainer: "#000000"
    readonly property color secondaryFixed: "#FAFAFA"
    readonly property color secondaryFixedDim: "#F1F1F1"
    readonly property color colorOnSecondaryFixed: "#46464D"
    readonly property color colorOnSecondaryFixedVariant: "#64646F"

    readonly property color tertiary: secondary
    readonly property color colorOnTertiary: colorOnSecondary
    readonly property color tertiaryContainer: secondaryContainer
    readonly property color colorOnTertiaryContainer: colorOnSecondaryContainer
    readonly property color tertiaryFixed: secondaryFixed
    readonly property color tertiaryFixedDim: secondaryFixedDim
    readonly property color colorOnTertiaryFixed: colorOnSecondaryFixed
    readonly property color colorOnTertiaryFixedVariant: colorOnSecondaryFixedVariant

    readonly property color error: "#EF4444"
    readonly property color colorOnError: "#FFFFFF"
    readonly property color errorContainer: "#FFE6E6"
    readonly property color colorOnErrorContainer: "#000000"

    readonly property color surface: "#FCFCFC"
    readonly property color colorOnSurface: "#111111"
    readonly property color surfaceDim: "#E0E0E0"
    readonly property color surfaceBright: "#FDFDFD"
    readonly property color surfaceContainerLowest: "#FFFFFF"
    readonly property color surfaceContainerLow: "#F8F8F8"
    readonly property color surfaceContainer: "#F3F3F3"
    readonly property color surfaceContainerHigh: "#EDEDED"
    readonly property color surfaceContainerHighest: "#E7E7E7"
    readonly property color colorOnSurfaceVariant: "#393939"

    readonly property color outline: "#919191"
    readonly property color outlineVariant: "#D1D1D1"
    readonly property color shadow: "#000000"
    readonly property color scrim: "#000000"
    readonly property color inverseSurface: "#2A2A2A"
    readonly property color colorOnInverseSurface: "#F1F1F1"
    readonly property color inversePrimary: "#FFB6CF"
    readonly property color surfaceTint: "#E11D48"

    // Progress and the playing-row marker; grey marks a toggle that is off.
    readonly property color redAccent: "#FF5252"
    // A failure said in text, where red must still read at 4.5:1 on light surfaces.
    readonly property color errorText: "#A01818"
    readonly property color toggleOff: "#9E9E9E"
    // The keyboard focus ring: at least 3:1 against the surface (4.6:1), the selected
    // navigation pill (3.3:1) and black video (4.5:1).
    readonly property color focusRing: primary

    readonly property int themeAnimationDuration: 200

    // The normal size of body text: what a Label of the style is drawn at. Texts
    // said to be drawn at some factor of the normal size multiply this.
    readonly property real textSize: textProbe.font.pixelSize
    property Label textProbe: Label {}
}
