#!/usr/bin/python3
"""A place in every recording and video: A played to 20 s, then B, then A again takes
up about where it was, after a stop and after a restart too; its row says how much is
left; heard to its end it says so and starts from the beginning. A video closed 30 s in
opens there again, with a way to start from the beginning. "我的" lists what is in
progress and what was played, and plays it once the catalogue has dropped it.

Run all:  /usr/bin/python3 tests/e2e/test_places.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer, tone_mp3, video_mp4  # noqa: E402
from harness import E2EError, Session, binary_path, run_scenarios  # noqa: E402
from steps import (choose_in_row_menu, close_now_playing, entry, leave_player_page, nav, open_audio_tab,  # noqa: E402
                   open_video_tab, page_faded_in, player_ready, playerctl, shown_position)

A = "第一篇讲道"
B = "第二篇讲道"
VIDEO = "一段讲道录像"
# Two minutes: 20 s in is well before the last 5 % (6 s), where a recording counts as heard.
LENGTH_S = 120


def position():
    text = playerctl("position")
    return float(text) if text else -1.0


def title():
    return playerctl("metadata", "title")


def play_row(s, name):
    """Taps a recording's row on the audio tab and waits until it plays."""
    s.click(entry(s, name, timeout=15))
    s.wait_until(lambda: title() == name and playerctl("status") == "Playing", 20, f"{name} to play")
    s.wait_until(lambda: playerctl("metadata", "mpris:length") not in ("", "0"), 10, f"the length of {name}")


def taken_up_about(s, seconds, what):
    # Taken up a little before where it was left (the words before the break again).
    try:
        s.wait_until(lambda: seconds - 5 <= position() <= seconds + 3, 10, f"{what} to take up about {seconds} s in")
    except E2EError as e:
        raise E2EError(f"{e}; the position reads {position()}") from None


def row_name(s, name):
    return entry(s, name, timeout=10).name


def each_recording_keeps_its_place(s):
    open_audio_tab(s, A)
    play_row(s, A)
    playerctl("position", "20")
    s.wait_until(lambda: position() >= 20, 10, "the seek to 20 s")
    close_now_playing(s)
    play_row(s, B)
    close_now_playing(s)
    play_row(s, A)
    taken_up_about(s, 20, "A, after B")

    # Stop keeps the place.
    playerctl("position", "30")
    s.wait_until(lambda: position() >= 30, 10, "the seek to 30 s")
    playerctl("stop")
    s.wait_until(lambda: playerctl("status") in ("Stopped", ""), 10, "the stop")
    close_now_playing(s)
    play_row(s, A)
    taken_up_about(s, 30, "A, after a stop")
    playerctl("pause")
    s.wait_until(lambda: playerctl("status") == "Paused", 10, "the pause")
    at_quit = position()

    code = s.restart()
    if code != 0:
        raise E2EError(f"the first run ended with {code}")
    open_audio_tab(s, A)
    s.wait_until(lambda: "剩余 2 分钟" in row_name(s, A), 10, "A's row to say how much is left")
    s.screenshot("e2e-places-time-left")
    play_row(s, A)
    taken_up_about(s, int(at_quit), "A, after a restart")

    # Heard to its end: the row says so, and it starts from the beginning.
    playerctl("position", str(LENGTH_S - 2))
    s.wait_until(lambda: title() == B, 15, "A to end and B to follow")
    close_now_playing(s)
    s.wait_until(lambda: "已听完" in row_name(s, A), 10, "A's row to say it was heard")
    s.screenshot("e2e-places-heard")
    play_row(s, A)
    s.wait_until(lambda: 0 <= position() < 5, 10, "A to start from the beginning")


def a_video_takes_up_where_it_was_left(s):
    open_video_tab(s)
    s.click(entry(s, VIDEO, timeout=15))
    player_ready(s)
    s.click(s.find("播放", role="push button", timeout=5))
    s.wait_until(lambda: shown_position(s) >= 1, 15, "the video to play")
    for _ in range(3):
        s.key("Right")  # 10 s each
    s.wait_until(lambda: shown_position(s) >= 30, 10, "the seek to 30 s")
    leave_player_page(s)

    s.click(entry(s, VIDEO, timeout=15))
    player_ready(s)
    start_over = s.find("从头播放", role="push button", timeout=10)
    s.wait_until(lambda: 28 <= shown_position(s) <= 35, 10, "the video to open where it was left")
    s.screenshot("e2e-places-video-resumed")
    s.click(start_over)
    s.wait_until(lambda: shown_position(s) == 0, 10, "the start from the beginning")

    # Marked by hand from the tile's context menu.
    leave_player_page(s)
    page_faded_in()  # the page fades out, and the stack takes no press meanwhile
    choose_in_row_menu(s, entry(s, VIDEO, timeout=10), "标为已看完")
    s.wait_until(lambda: entry(s, VIDEO).name.endswith("已看完"), 10, "the tile to say the video was seen")
    choose_in_row_menu(s, entry(s, VIDEO), "标为未看完")
    s.wait_until(lambda: "已看完" not in entry(s, VIDEO).name, 10, "the mark to be taken off")


SERVERS = {}


def mine_keeps_what_was_played(s):
    """"我的" lists what is in progress and what was played lately, and plays them from
    there even once the catalogue has dropped them."""
    open_audio_tab(s, A)
    play_row(s, A)
    s.wait_until(lambda: position() >= 11, 20, "A to play for more than 10 s")
    playerctl("pause")
    s.wait_until(lambda: playerctl("status") == "Paused", 10, "the pause")
    at_pause = position()
    close_now_playing(s)

    # The catalogue drops A; the next start downloads it without A.
    server = SERVERS[s.name]
    server.catalogue("audio", [{"id": 2, "title": B, "speaker": "甲", "year": "2021", "url": f"{server.url}/b.mp3"}])
    code = s.restart()
    if code != 0:
        raise E2EError(f"the first run ended with {code}")
    nav(s, "我的")
    in_progress = s.find("继续收听", role="list", timeout=10)
    row = s.find(lambda n: (n or "").startswith(A) and "剩余 2 分钟" in n, role="list item", scope=in_progress, timeout=10)
    s.screenshot("e2e-places-continue-listening")
    tabs = s.find("我的", role="page tab list")
    s.click(s.find("最近播放", scope=tabs))
    history = s.find("最近播放", role="list", timeout=10)
    s.find(lambda n: (n or "").startswith(A) and "今天" in n, role="list item", scope=history, timeout=10)
    s.click(s.find("清除记录", role="push button", timeout=5))
    s.click(s.find("清除", role="push button", timeout=5))
    s.find("还没有播放记录", timeout=10)

    s.click(s.find("继续收听", scope=tabs))
    row = s.find(lambda n: (n or "").startswith(A), role="list item", scope=s.find("继续收听", role="list", timeout=10))
    s.click(row)
    s.wait_until(lambda: title() == A and playerctl("status") == "Playing", 20, "A to play from 我的")
    taken_up_about(s, int(at_pause), "A, from 我的, gone from the catalogue")


def make_session(name):
    server = CatalogueServer().__enter__()
    tone = tone_mp3(LENGTH_S)
    server.file("/a.mp3", tone, kind="audio/mpeg")
    server.file("/b.mp3", tone, kind="audio/mpeg")
    server.catalogue("live", [])
    if name == a_video_takes_up_where_it_was_left.__name__:
        server.file("/v.mp4", video_mp4(90), kind="video/mp4")
        server.catalogue("video", [{"id": 5, "title": VIDEO, "speaker": "甲", "year": "2021", "url": f"{server.url}/v.mp4"}])
    else:
        server.catalogue("video", [])
    server.catalogue("audio", [
        {"id": 1, "title": A, "speaker": "甲", "year": "2021", "url": f"{server.url}/a.mp3"},
        {"id": 2, "title": B, "speaker": "甲", "year": "2021", "url": f"{server.url}/b.mp3"},
    ])
    SERVERS[name] = server
    return Session(binary_path(), server.url, name=name, size=(800, 780))


if __name__ == "__main__":
    run_scenarios([each_recording_keeps_its_place, a_video_takes_up_where_it_was_left, mine_keeps_what_was_played],
                  make_session=make_session, timeout=240)
