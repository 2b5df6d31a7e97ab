#pragma once

// How a player page's on-screen controls behave: the same for every page and stream.
struct ChromeSettings
{
    bool looping = true;
    // Pinch and wheel zoom, and panning the zoomed picture, up to maxScale.
    bool zoomAndPan = true;
    double maxScale = 2.5;
    // The controls hide this long after the last interaction while playing.
    int hideControlsTimerMs = 1000;
    bool showControls = true;
    bool showControlsOnInitialize = true;
    bool draggableProgressBar = true;
    // The options menu, which offers the playback speeds (Playback::speeds).
    bool showOptions = true;
    bool allowFullScreen = true;
    bool fullScreenByDefault = false;
    bool allowMuting = true;
    bool allowPlaybackSpeedChanging = true;
};

// The chrome's settings, as given.
inline constexpr ChromeSettings chromeSettings{};
