#!/usr/bin/python3
"""The app on Wayland, natively (Qt's wayland platform) under Weston's headless
compositor: the window and its lists, a video drawn by mpv (in the player box and
full screen, under the window's items), a recording heard.

Run all:  /usr/bin/python3 tests/e2e/test_wayland.py
"""

import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer  # noqa: E402
from harness import E2EError, binary_path, run_scenarios  # noqa: E402
from harness.wayland import WaylandSession  # noqa: E402
from steps import entry, leave_player_page, open_audio_tab, open_video_tab, player_ready, playerctl  # noqa: E402

RECORDING = "波浪中的声音"
VIDEO = "测试画面"


def colours_on_line(path, x, y, width):
    done = subprocess.run(["convert", path, "-crop", f"{width}x1+{x}+{y}", "+repage", "-unique-colors",
                           "-format", "%w", "info:"], capture_output=True, text=True, timeout=30)
    return int(done.stdout or 0)


def video_picture_shown(s, name):
    """Whether the compositor's output shows the test picture in the player: a line
    across the picture's upper half holds many colours, a black or covered player a
    few. The window's title bar is drawn by Qt, so the item's place on the output is
    known only to within its height: the lines below it are tried too."""
    path = s.screenshot(name)
    x, y, w, h = s._extents(s.find("视频播放器"))
    picture_height = min(h, w * 9 // 16)
    line = y + h // 2 - picture_height // 4
    return max(colours_on_line(path, x, line + dy, w) for dy in range(0, 48, 8)) >= 6


def full_screen_picture_shown(s, name):
    """The same, with the picture filling the output: a line across its upper half."""
    path = s.screenshot(name)
    return colours_on_line(path, 0, s.height // 3, s.width) >= 6


def runs_natively_under_wayland(s):
    maps = open(f"/proc/{s.app_proc.pid}/maps").read()
    if "libQt6WaylandClient" not in maps or "libQt6XcbQpa" in maps:
        raise E2EError("the app does not run on Qt's wayland platform")
    if "DISPLAY" in s.env:
        raise E2EError("an X display is reachable: the test would not show what needs X")

    open_video_tab(s)
    s.click(entry(s, VIDEO, timeout=15))
    player_ready(s)
    s.wait_until(lambda: video_picture_shown(s, "e2e-wayland-video"), 20, "mpv's picture in the player")
    # Full screen, mpv draws under the window's items, into the window's own framebuffer.
    s.click(s.find("全屏", role="push button", timeout=5))
    s.find("退出全屏", role="push button", timeout=10)
    s.wait_until(lambda: full_screen_picture_shown(s, "e2e-wayland-video-full-screen"), 20,
                 "mpv's picture under the full-screen window")
    s.click(s.find("退出全屏", role="push button"))
    s.find("全屏", role="push button", timeout=10)
    leave_player_page(s)

    open_audio_tab(s, RECORDING)
    # The list may be made anew as its download lands: the row found again then.
    s.click_found(lambda n: (n or "").startswith(RECORDING), role="list item", timeout=15)
    s.wait_until(lambda: playerctl("status") == "Playing", 20, "the recording to play")
    s.wait_until(lambda: float(playerctl("position") or 0) > 1, 10, "the recording's position to move")
    close = s.find("关闭", role="push button", timeout=10)
    s.screenshot("e2e-wayland-now-playing")
    s.click(close)
    s.find("迷你播放器", timeout=10)
    s.screenshot("e2e-wayland-audio-list")


def make_session(name):
    server = CatalogueServer().__enter__()
    server.one_recording_and_one_video(RECORDING, VIDEO, 60, 30)
    return WaylandSession(binary_path(), server.url, name=name)


if __name__ == "__main__":
    if not shutil.which("weston"):
        print("weston is not installed (scripts/install-deps.sh)")
        sys.exit(77)
    run_scenarios([runs_natively_under_wayland], make_session=make_session, timeout=150)
