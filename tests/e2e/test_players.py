#!/usr/bin/python3
"""The player pages: a video opened from its tile plays when asked and answers its
keys and menu, a live stream plays by itself, and both give the screen back when
left.

Run all:  /usr/bin/python3 tests/e2e/test_players.py
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, run_scenarios  # noqa: E402
from test_browse import LIVE_ROW, nav  # noqa: E402
from test_video import TILE, open_video_tab  # noqa: E402

TIME = re.compile(r"^(\d+):(\d\d) / ")


def position_seconds(s):
    for text in s.texts():
        m = TIME.match(text)
        if m:
            return int(m.group(1)) * 60 + int(m.group(2))
    return None


def show_controls(s):
    """The controls hide while playing; moving the pointer over the picture shows them."""
    x, y = s.centre(s.find("视频播放器"))
    s.point(x + 5, y + 20)
    s.point(x, y + 30)


def shown_position(s):
    """The position in whole seconds with the controls shown; -1 while not readable."""
    show_controls(s)
    position = position_seconds(s)
    return -1 if position is None else position


def wait_position_past(s, seconds, timeout=15):
    s.wait_until(lambda: shown_position(s) >= seconds, timeout, f"the position to pass {seconds} s")


def leave_player_page(s):
    s.click(s.find("返回", role="push button"))
    s.gone("视频播放器", timeout=5)


def video_plays_when_asked(s):
    open_video_tab(s)
    s.click(s.find(TILE, timeout=15))
    s.find("视频播放", role="label")
    s.gone("Loading", timeout=20)
    # Ready and paused at the start until the user plays it.
    play = s.find("播放", role="push button", timeout=5)
    if position_seconds(s) != 0:
        raise E2EError(f"the video did not wait at the start: {s.texts()}")
    s.click(play)
    wait_position_past(s, 2)
    s.screenshot("e2e-video-playing")
    leave_player_page(s)
    s.find(TILE, timeout=5)


def video_controls_by_keyboard_and_menu(s):
    open_video_tab(s)
    s.click(s.find(TILE, timeout=15))
    s.gone("Loading", timeout=20)
    s.click(s.find("播放", role="push button", timeout=5))
    wait_position_past(s, 1)

    s.key("f")
    show_controls(s)
    s.find("退出全屏", role="push button", timeout=5)
    s.screenshot("e2e-video-full-screen")
    s.key("Escape")  # leaves full screen, not the page
    show_controls(s)
    s.find("全屏", role="push button", timeout=5)
    s.find("视频播放", role="label")

    s.click(s.find("选项", role="push button", timeout=5))
    s.screenshot("e2e-video-speed-menu")
    s.click(s.find("2x", timeout=5))
    s.gone("0.25x", timeout=5)
    s.key("Left")  # back to the start, far from where the loop wraps
    s.wait_until(lambda: 0 <= shown_position(s) <= 1, 3, "the seek back to the start")
    before = shown_position(s)
    s.wait_until(lambda: shown_position(s) >= before + 4, 4, "two seconds of video a second")

    s.key("m")
    show_controls(s)
    s.find("取消静音", role="push button", timeout=5)
    s.key("space")
    show_controls(s)
    s.find("播放", role="push button", timeout=5)


def live_stream_plays_by_itself(s):
    # A first run: the list fills once the start-up download has replaced its table.
    s.click(s.find(LIVE_ROW, timeout=15))
    s.gone("Loading", timeout=20)
    wait_position_past(s, 2)
    s.find("暂停", role="push button", timeout=5)
    s.screenshot("e2e-live-playing")
    s.key("Escape")
    s.find(LIVE_ROW, timeout=5)


if __name__ == "__main__":
    run_scenarios([video_plays_when_asked, video_controls_by_keyboard_and_menu, live_stream_plays_by_itself])
