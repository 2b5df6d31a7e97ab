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
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from steps import FIRST_ROW, close_now_playing, playerctl, open_audio_tab  # noqa: E402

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
    close_now_playing(s)

    s.find("迷你播放器", timeout=10)
    s.find("停止", role="push button")
    s.screenshot("e2e-mini-player")
    playerctl("pause")
    s.wait_until(lambda: playerctl("status") == "Paused", 10, "MPRIS pause to take effect")
    s.find("播放", role="push button", timeout=10)

    s.click(s.find("停止", role="push button"))
    s.gone("迷你播放器", timeout=10)
    s.wait_until(lambda: playerctl("status") == "Stopped", 10, "MPRIS to say Stopped")


LONG_TITLE = "家庭与信仰 <b>不是粗体</b> & 问答"


def region_differs(first, second, box):
    """Whether two screenshots differ inside box = (x, y, w, h)."""
    x, y, w, h = box
    crop = f"{w}x{h}+{x}+{y}"
    done = subprocess.run(["compare", "-metric", "AE", f"{first}[{crop}]", f"{second}[{crop}]", "null:"],
                          capture_output=True, text=True, timeout=30)
    return float(done.stderr.split()[0] or 0) > 0


def long_title_scrolls_on_the_page_and_is_cut_in_the_bar(s):
    open_audio_tab(s)
    s.click(s.scroll_to(s.find("音频列表", role="list"), LONG_TITLE))
    s.find("暂停", role="push button", timeout=20)
    title = s.find(LONG_TITLE, role="label")
    wx, wy, _, _ = s._extents(s.window)
    tx, ty, tw, th = s.visible_box(title)
    box = (tx - wx, ty - wy, tw, th)
    first = s.screenshot("e2e-long-title-1")
    s.wait_until(lambda: region_differs(first, s.screenshot("e2e-long-title-2"), box), 10,
                 "the long title to scroll")
    close_now_playing(s)
    s.find("迷你播放器", timeout=10)
    s.screenshot("e2e-long-title-mini-player")


def make_session(name):
    # A narrow window, so the long title is wider than the page.
    size = (300, 700) if name == long_title_scrolls_on_the_page_and_is_cut_in_the_bar.__name__ else (420, 780)
    return Session(binary_path(), os.environ["QUILMER_E2E_CATALOGUE_URL"], name=name, size=size)


if __name__ == "__main__":
    scenarios = [play_from_the_list_then_mini_player, long_title_scrolls_on_the_page_and_is_cut_in_the_bar]
    if os.environ.get("QUILMER_E2E_SCENARIO") or os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios(scenarios, make_session=make_session)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios(scenarios, make_session=make_session)
