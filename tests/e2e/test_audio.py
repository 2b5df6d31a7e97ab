#!/usr/bin/python3
"""Audio as a person uses it: play from the audio list, the now-playing page, the
mini player, and the system's media controls (MPRIS, through playerctl).

Run all:  /usr/bin/python3 tests/e2e/test_audio.py
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, run_scenarios  # noqa: E402
from test_browse import nav  # noqa: E402

FIRST_ROW = "清晨的盼望"


def playerctl(*args):
    done = subprocess.run(["playerctl", "-p", "quilmer", *args], capture_output=True, text=True, timeout=10)
    return done.stdout.strip()


def open_audio_tab(s):
    nav(s, "视频")
    tabs = s.find("媒体", role="page tab list")
    s.click(s.find("音频", scope=tabs))
    s.find("音频列表", role="list")
    # On a first run the list may have loaded before the download filled its
    # table; the tab screen is made anew, and reloads, each time it is shown.
    if not s.find_all(FIRST_ROW):
        s.click(s.find("视频", scope=tabs))
        s.click(s.find("音频", scope=tabs))
    return s.find(FIRST_ROW, timeout=15)


def play_from_the_list_then_mini_player(s):
    row = open_audio_tab(s)
    s.screenshot("e2e-audio-list")
    s.click(row)
    s.find("关闭", role="push button")
    # The request runs 500 ms after the tap; then the pause button shows.
    s.find("暂停", timeout=20)
    s.wait_until(lambda: playerctl("status") == "Playing", 10, "MPRIS to say Playing")
    title = playerctl("metadata", "xesam:title")
    if title != FIRST_ROW:
        raise E2EError(f"MPRIS plays {title!r}, expected {FIRST_ROW!r}")
    s.screenshot("e2e-now-playing")

    s.click(s.find("下一首", role="push button"))
    s.wait_until(lambda: playerctl("metadata", "xesam:title") not in ("", FIRST_ROW), 10, "the next item")
    s.click(s.find("关闭", role="push button"))

    s.find("迷你播放器", timeout=10)
    s.find("停止", role="push button")
    s.screenshot("e2e-mini-player")
    playerctl("pause")
    s.wait_until(lambda: playerctl("status") == "Paused", 10, "MPRIS pause to take effect")
    s.find("播放", role="push button", timeout=10)

    s.click(s.find("停止", role="push button"))
    s.gone("迷你播放器", timeout=10)
    s.wait_until(lambda: playerctl("status") == "Stopped", 10, "MPRIS to say Stopped")


if __name__ == "__main__":
    run_scenarios([play_from_the_list_then_mini_player])
