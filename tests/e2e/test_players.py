#!/usr/bin/python3
"""The player pages: a video opened from its tile plays when asked and answers its
keys and menu, a live stream plays by itself, and both give the screen back when
left.

Run all:  /usr/bin/python3 tests/e2e/test_players.py
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, run_scenarios  # noqa: E402
from steps import entry, live_stream_playing, LIVE_ROW, TILE, open_video_tab, picture_shown, position_seconds, show_controls, shown_position, wait_position_past, leave_player_page, player_ready  # noqa: E402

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
    s.key("f")
    show_controls(s)
    s.find("退出全屏", role="push button", timeout=5)
    s.wait_until(lambda: picture_shown(s, "e2e-video-full-screen"), 5, "the picture filling the screen")
    s.key("Escape")  # leaves full screen, not the page
    show_controls(s)
    s.find("全屏", role="push button", timeout=5)
    s.find("视频播放", role="label")
    s.wait_until(lambda: picture_shown(s, "e2e-video-in-page"), 5, "the picture back in its box")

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


UNDER = "Video: drawn under the window"
THROUGH = "Video: drawn through its framebuffer"


def video_drawn_under_the_window_on_its_page(s):
    """Settled, the page's picture is drawn under the window, in its box with the
    page opaque around it; the fades between pages draw it through its framebuffer,
    and once back, under the window again."""
    def drawn_under_after(count):
        log = s.app_log()
        return log.count(UNDER) == count and log.rfind(UNDER) > log.rfind(THROUGH)

    open_video_tab(s)
    for visit in (1, 2):
        s.click(entry(s, TILE, timeout=15))
        player_ready(s)
        s.click(s.find("播放", role="push button", timeout=5))
        wait_position_past(s, 1)
        s.wait_until(lambda: drawn_under_after(visit), 5, f"the picture drawn under the window (visit {visit})")
        s.wait_until(lambda: picture_shown(s, f"e2e-video-under-window-{visit}"), 5, "the picture in its box")
        # mpv paints the window black around the picture: the page covers that,
        # above the box (the title bar) and below it, down to the window's bottom.
        _, _, w, h = s._extents(s.window)
        shot = s.screenshot(f"e2e-video-under-window-{visit}-page")
        for x, y in ((w // 2, 8), (w // 2, h - 8), (8, h // 2 + 100)):
            light = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "+repage", "-format", "%[fx:luma]",
                                    "info:"], capture_output=True, text=True, timeout=30).stdout
            if float(light or 0) < 0.8:
                raise E2EError(f"the page is dark at {x},{y} ({light}) around a picture drawn under the window")
        leave_player_page(s)
        entry(s, TILE, timeout=5)
        log = s.app_log()
        if log.rfind(THROUGH) < log.rfind(UNDER):
            raise E2EError("the page faded out without going back to its framebuffer")


def live_stream_plays_by_itself(s):
    # A first run: the list fills once the start-up download has replaced its table.
    s.click(s.find(LIVE_ROW, timeout=15))
    player_ready(s)
    live_stream_playing(s, "e2e-live-playing")
    s.key("Escape")
    s.find(LIVE_ROW, timeout=5)


if __name__ == "__main__":
    run_scenarios([video_plays_when_asked, video_controls_by_keyboard_and_menu, video_drawn_under_the_window_on_its_page,
                   live_stream_plays_by_itself])
