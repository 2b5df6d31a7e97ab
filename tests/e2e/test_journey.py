#!/usr/bin/python3
"""A new user's first five minutes on the real binary and the demo catalogue: a
first run that fills the lists, a pull to refresh, the live stream, a video and a
recording each found by speaker and year and played, the now-playing page, the
mini player on both sections and under the system's media controls, a swipe that
stops it, quitting; then a second start with the catalogue server gone, which still lists
what the first run downloaded. Screenshots of every step go to build/screenshots.

Run:  /usr/bin/python3 tests/e2e/test_journey.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from steps import LIVE_ROW, FIRST_ROW, live_stream_playing, close_now_playing, nav, playerctl, wait_position_past, leave_player_page, player_ready  # noqa: E402

SPEAKER = "林慕华"
VIDEO = "晨光聚会精选"      # 林慕华, 2020
OTHER_VIDEO = "演示影片：色彩测试"  # 周恩泽, listed first: filtered out
OTHER_YEAR_VIDEO = "主日信息"  # 林慕华, 2019: filtered out by the year
RECORDING = "诗篇导读"      # 林慕华, 2021
OTHER_YEAR_RECORDING = "旷野中的歌"  # 林慕华, 2022: filtered out by the year
OTHER_RECORDING = FIRST_ROW  # 周恩泽: filtered out


def step(s, n, what):
    s.screenshot(f"journey-{n:02d}-{what}")


def choose(s, dropdown, value):
    """Opens a filter dropdown and picks a value from its menu."""
    s.click_found(dropdown, role="combo box")
    menu_item = s.wait_until(
        lambda: next((n for n in s.find_all(value) if n.getRoleName() not in ("label", "combo box")), None),
        5, f"{value!r} in the dropdown's menu")
    s.click(menu_item)
    # The dropdown keeps its label as its name and says its choice as its description.
    box = s.find(dropdown, role="combo box")
    s.wait_until(lambda: box.description == value, 5, f"{dropdown} to say {value!r}")


def narrow_down(s, other_speakers, other_year, year):
    """Chooses SPEAKER, then `year`, each time seeing an entry it rules out go."""
    s.find(other_speakers, timeout=15)
    choose(s, "传道人", SPEAKER)
    s.gone(other_speakers, timeout=5)
    s.find(other_year, timeout=5)
    choose(s, "年份", year)
    s.gone(other_year, timeout=5)


def media_tab(s, label):
    s.click(s.find(label, scope=s.find("媒体", role="page tab list")))


def first_five_minutes(s):
    try:
        # First run: an empty database, filled by the start-up download.
        s.find(LIVE_ROW, timeout=20)
        step(s, 1, "first-run-live-list")

        live_list = s.find("直播列表", role="list")
        s.drag(live_list, 0, 220, steps=25, duration=0.6, hold=0.2)
        s.find("Succeeded", timeout=15)
        step(s, 2, "pulled-to-refresh")

        s.click(s.find(LIVE_ROW))
        player_ready(s)
        live_stream_playing(s, "e2e-journey-live-picture")
        step(s, 3, "live-stream")
        leave_player_page(s)

        nav(s, "视频")
        narrow_down(s, OTHER_VIDEO, OTHER_YEAR_VIDEO, "2020")
        step(s, 4, "videos-of-one-speaker-and-year")
        s.click(s.find(VIDEO))
        player_ready(s)
        s.click(s.find("播放", role="push button", timeout=5))
        wait_position_past(s, 2)
        step(s, 5, "video-playing")
        leave_player_page(s)

        media_tab(s, "音频")
        narrow_down(s, OTHER_RECORDING, OTHER_YEAR_RECORDING, "2021")
        step(s, 6, "recordings-of-one-speaker-and-year")
        s.click(s.find(RECORDING))
        s.find("关闭", role="push button", timeout=10)
        s.find("暂停", role="push button", timeout=20)
        s.wait_until(lambda: playerctl("metadata", "xesam:title") == RECORDING, 10, "MPRIS to play the recording")
        s.wait_until(lambda: playerctl("status") == "Playing", 10, "MPRIS to say Playing")
        step(s, 7, "now-playing")
        s.click(s.find("下一首", role="push button"))
        s.wait_until(lambda: playerctl("metadata", "xesam:title") not in ("", RECORDING), 10, "the next recording")
        close_now_playing(s)

        s.find("迷你播放器", timeout=10)
        step(s, 8, "mini-player-on-media")
        nav(s, "直播")
        s.find(LIVE_ROW, timeout=10)
        s.find("迷你播放器")
        step(s, 9, "mini-player-on-live")

        # A tap on the bar opens the now-playing page; the picture flies up to it.
        playing = playerctl("metadata", "xesam:title")
        s.click(s.find(playing, role="label", scope=s.find("迷你播放器")), settle=0.05)
        s.screenshot("journey-09b-picture-flying")
        s.find("关闭", role="push button", timeout=5)
        close_now_playing(s)
        s.find(LIVE_ROW, timeout=5)

        # The recordings last seconds: with the list repeating, the end of the last
        # one cannot rewind and pause the queue between the media keys and the look.
        playerctl("loop", "Playlist")
        s.wait_until(lambda: playerctl("loop") == "Playlist", 10, "the list to repeat")
        playerctl("pause")
        s.find("播放", role="push button", scope=s.find("迷你播放器"), timeout=10)
        playerctl("play")
        s.find("暂停", role="push button", scope=s.find("迷你播放器"), timeout=10)
        step(s, 10, "mini-player-after-media-keys")

        mini = s.find("迷你播放器")
        s.drag(mini, 0, 70, steps=15, duration=0.4, hold=0.1)
        s.gone("迷你播放器", timeout=10)
        s.wait_until(lambda: playerctl("status") in ("Stopped", ""), 10, "MPRIS to say Stopped")
        step(s, 11, "mini-player-swiped-away")

        code = s.close_window()
        if code != 0:
            raise E2EError(f"the app ended with status {code} when its window was closed")
    finally:
        s.stop_catalogue()

    # Second start, offline: the lists come from the first run's database.
    s.launch()
    s._attach()
    s.find(LIVE_ROW, timeout=15)
    step(s, 12, "offline-live-list")
    nav(s, "视频")
    s.find(VIDEO, timeout=15)
    media_tab(s, "音频")
    s.find(OTHER_RECORDING, timeout=15)
    step(s, 13, "offline-recordings")


def make_session(name):
    # A server of its own (on QUILMER_E2E_JOURNEY_PORT if set, never the other
    # scripts' one): this scenario stops it halfway.
    catalogue = demo_server("QUILMER_E2E_JOURNEY_PORT")
    url = catalogue.__enter__()
    session = Session(binary_path(), url, name=name)
    stopped = []

    def stop_catalogue():
        if not stopped:
            stopped.append(True)
            catalogue.__exit__(None, None, None)
    session.stop_catalogue = stop_catalogue
    return session


if __name__ == "__main__":
    run_scenarios([first_five_minutes], make_session=make_session, timeout=240)
