#!/usr/bin/python3
"""The player pages: a video opened from its tile plays when asked and answers its
keys and menu, a live stream plays by itself, and both give the screen back when
left.

Run all:  /usr/bin/python3 tests/e2e/test_players.py
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, run_scenarios  # noqa: E402
from steps import entry, in_player, live_stream_playing, LIVE_ROW, TILE, open_video_tab, picture_shown, position_seconds, show_controls, shown_position, wait_position_past, leave_player_page, player_ready  # noqa: E402

# The app's log says where the picture is drawn at each change.
OWN = "Video: drawn in a window of its own"
BACK = "Video: drawn in the app's window again"


def video_plays_when_asked(s):
    open_video_tab(s)
    s.click(entry(s, TILE, timeout=15))
    s.find("视频播放", role="label")
    player_ready(s)
    # Ready and paused at the start until the user plays it.
    play = s.find("播放", role="push button", timeout=5)
    if position_seconds(s) != 0:
        raise E2EError(f"the video did not wait at the start: {s.texts()}")
    s.click(play)
    wait_position_past(s, 2)
    s.screenshot("e2e-video-playing")
    leave_player_page(s)
    entry(s, TILE, timeout=5)


def video_controls_by_keyboard_and_menu(s):
    open_video_tab(s)
    s.click(entry(s, TILE, timeout=15))
    player_ready(s)
    s.click(s.find("播放", role="push button", timeout=5))
    wait_position_past(s, 1)

    # Filling the screen, the picture is drawn under the window, and the page must
    # not cover it; back in the page, it is drawn in its box again.
    mark = len(s.app_log())
    s.key("f")
    show_controls(s)
    s.find("退出全屏", role="push button", timeout=5)
    s.wait_until(lambda: picture_shown(s, "e2e-video-full-screen"), 5, "the picture filling the screen")
    # Once the controls hide, in a window of its own.
    s.wait_until(lambda: OWN in s.app_log()[mark:], 10, "the picture filling the screen in a window of its own")
    s.wait_until(lambda: picture_shown(s, "e2e-video-full-screen-own-window"), 5, "the picture in a window of its own")
    s.key("Escape")  # leaves full screen, not the page
    show_controls(s)
    s.find("全屏", role="push button", timeout=5)
    s.find("视频播放", role="label")
    s.wait_until(lambda: picture_shown(s, "e2e-video-in-page"), 5, "the picture back in its box")

    show_controls(s)
    s.click(s.find("选项", role="push button", timeout=5))
    s.screenshot("e2e-video-speed-menu")
    s.click(s.find("2x", timeout=5))
    s.gone("0.25x", timeout=5)
    # The chosen speed is the checked one when the menu opens again.
    show_controls(s)
    s.click(s.find("选项", role="push button", timeout=5))
    s.wait_until(lambda: s.checked(s.find("2x", timeout=5)), 3, "2x to be the checked speed")
    s.click(s.find("2x"))
    s.gone("0.25x", timeout=5)

    # Paused, the position stands still: a seek back by key lands at the start.
    s.wait_until(lambda: 2 <= shown_position(s) <= 7, 10, "the position to be well inside the video")
    s.key("space")
    show_controls(s)
    s.find("播放", role="push button", timeout=5)
    s.key("Left")
    s.wait_until(lambda: shown_position(s) == 0, 5, "the seek back to the start")

    s.key("m")
    show_controls(s)
    s.find("取消静音", role="push button", timeout=5)
    s.key("space")
    show_controls(s)
    s.find("暂停", role="push button", timeout=5)


def video_in_a_window_of_its_own_on_its_page(s):
    """Settled on its page with nothing over it, the picture is drawn in a window
    of its own over its box, the page light around it; the controls shown bring it
    back into the window's scene, and it leaves with the page that way too."""
    def own_window_since(mark):
        log = s.app_log()[mark:]
        return OWN in log and log.rfind(OWN) > log.rfind(BACK)

    open_video_tab(s)
    for visit in (1, 2):
        mark = len(s.app_log())
        s.click(entry(s, TILE, timeout=15))
        player_ready(s)
        s.click(s.find("播放", role="push button", timeout=5))
        wait_position_past(s, 1)
        # Once the controls have hidden themselves.
        s.wait_until(lambda: own_window_since(mark), 10, f"the picture in a window of its own (visit {visit})")
        mark = len(s.app_log())
        s.wait_until(lambda: picture_shown(s, f"e2e-video-own-window-{visit}"), 5, "the picture in its box")
        _, _, w, h = s._extents(s.window)
        shot = s.screenshot(f"e2e-video-own-window-{visit}-page")
        for x, y in ((w // 2, 8), (w // 2, h - 8), (8, h // 2 + 100)):
            light = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "+repage", "-format", "%[fx:luma]",
                                    "info:"], capture_output=True, text=True, timeout=30).stdout
            if float(light or 0) < 0.8:
                raise E2EError(f"the page is dark at {x},{y} ({light}) around a picture in a window of its own")
        if visit == 1:
            # A pop-up over the picture takes it back into the scene; the keys'
            # focus ring, shown now, does not (the picture leaves a hole for it).
            mark = len(s.app_log())
            s.key("F1")
            s.find("键盘快捷键", timeout=5)
            s.wait_until(lambda: BACK in s.app_log()[mark:], 5, "the picture back in the scene under a pop-up")
            s.key("Escape")
            s.gone("键盘快捷键", timeout=5)
            s.wait_until(lambda: own_window_since(mark), 5, "the picture in a window of its own again")
            s.screenshot("e2e-video-own-window-focus-ring")
            mark = len(s.app_log())
        # The controls are drawn by the window's scene, over the picture.
        show_controls(s)
        s.wait_until(lambda: BACK in s.app_log()[mark:], 5, "the picture back in the window's scene")
        s.find("暂停", role="push button", timeout=5)
        s.wait_until(lambda: picture_shown(s, f"e2e-video-controls-{visit}"), 5, "the picture under its controls")
        leave_player_page(s)
        entry(s, TILE, timeout=5)
        # No picture left over the list where the box was (the tab bar's light there).
        time.sleep(0.5)
        shot = s.screenshot(f"e2e-video-own-window-{visit}-left")
        light = subprocess.run(["convert", shot, "-crop", f"1x1+{w - 12}+{60}", "+repage", "-format", "%[fx:luma]",
                                "info:"], capture_output=True, text=True, timeout=30).stdout
        if float(light or 0) < 0.8:
            raise E2EError(f"a picture is left over the list after the page ({light})")


def live_stream_plays_by_itself(s):
    # A first run: the list fills once the start-up download has replaced its table.
    mark = len(s.app_log())
    s.click(s.find(LIVE_ROW, timeout=15))
    player_ready(s)
    live_stream_playing(s, "e2e-live-playing")
    # In a window of its own, the picture leaves the 直播 badge showing over it.
    s.wait_until(lambda: OWN in s.app_log()[mark:], 10, "the stream in a window of its own")
    badge = next(n for n in s.find_all("直播") if in_player(s, n))
    x, y, _, _ = s._extents(badge)
    wx, wy, _, _ = s._extents(s.window)
    shot = s.screenshot("e2e-live-own-window")
    red = subprocess.run(["convert", shot, "-crop", f"1x1+{x - wx + 3}+{y - wy + 3}", "+repage", "-format",
                          "%[fx:r - g]", "info:"], capture_output=True, text=True, timeout=30).stdout
    if float(red or 0) < 0.3:
        raise E2EError(f"the 直播 badge is not shown over a stream in a window of its own ({red})")
    s.key("Escape")
    s.find(LIVE_ROW, timeout=5)


if __name__ == "__main__":
    run_scenarios([video_plays_when_asked, video_controls_by_keyboard_and_menu, video_in_a_window_of_its_own_on_its_page,
                   live_stream_plays_by_itself])
