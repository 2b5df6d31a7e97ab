#!/usr/bin/python3
"""Downloads through the real window: two recordings and a video asked for from
their row menus, listed in 我的 → 下载 until each says 已下载, their files the
server's byte for byte; then, with the server gone, each plays from its file (the
desktop's controls say Playing and the position moves on), as does the one the
session puts back at the next start, while a recording that was not downloaded
fails as any does without a server.

Run all:  /usr/bin/python3 tests/e2e/test_downloads.py
"""

import glob
import hashlib
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer, tone_mp3, video_mp4  # noqa: E402
from harness import E2EError, Session, binary_path, run_scenarios  # noqa: E402
from steps import (choose_in_row_menu, close_now_playing, entry, leave_player_page, open_audio_tab,  # noqa: E402
                   open_video_tab, nav, player_ready, playerctl)

FIRST, SECOND, NOT_KEPT, VIDEO = "第一讲 恩典", "第二讲 信心", "没有下载的一讲", "下载的影片"
SERVERS = {}
BODIES = {}


def position():
    text = playerctl("position")
    return float(text) if text else -1.0


def plays_on(s, what):
    """The desktop's controls say Playing, and the position moves on."""
    s.wait_until(lambda: playerctl("status") == "Playing", 20, f"{what} to play")
    start = position()
    s.wait_until(lambda: position() >= start + 1.5, 15, f"{what}'s position to move on from {start}")


def downloads_tab(s):
    nav(s, "我的")
    s.click(s.find("下载", scope=s.find("我的", role="page tab list")))
    return s.find("下载", role="list", timeout=10)


def download_row(s, title):
    return s.find(lambda n: (n or "").startswith(title + "，"), role="list item", timeout=10)


def kept_offline_and_played_without_the_server(s):
    open_audio_tab(s, FIRST)
    for title in (FIRST, SECOND):
        choose_in_row_menu(s, entry(s, title, timeout=15), "下载")
    open_video_tab(s)
    choose_in_row_menu(s, entry(s, VIDEO, timeout=15), "下载")

    downloads_tab(s)
    for title in (FIRST, SECOND, VIDEO):
        s.wait_until(lambda t=title: "已下载" in (download_row(s, t).name or ""), 60, f"{title} to be downloaded")
    s.screenshot("e2e-downloads-list")

    # The files are the server's, byte for byte, under names of the app's own.
    folder = os.path.join(s.home, ".local", "share")
    files = sorted(glob.glob(os.path.join(folder, "**", "downloads", "*"), recursive=True))
    names = sorted(os.path.basename(f) for f in files)
    if names != ["audio-1", "audio-2", "video-10"]:
        raise E2EError(f"the downloads folder holds {names}")
    for path in files:
        with open(path, "rb") as f:
            got = hashlib.sha256(f.read()).hexdigest()
        want = hashlib.sha256(BODIES[os.path.basename(path)]).hexdigest()
        if got != want:
            raise E2EError(f"{os.path.basename(path)}: SHA-256 {got}, the server's {want}")

    server = SERVERS[s.name]
    server.__exit__(None, None, None)

    s.click(download_row(s, FIRST))
    plays_on(s, FIRST)
    if playerctl("metadata", "xesam:title") != FIRST:
        raise E2EError(f"playing {playerctl('metadata', 'xesam:title')!r}")
    s.screenshot("e2e-downloaded-playing-offline")
    close_now_playing(s)
    s.click(download_row(s, SECOND))
    s.wait_until(lambda: playerctl("metadata", "xesam:title") == SECOND, 15, f"{SECOND} to be the one playing")
    plays_on(s, SECOND)
    close_now_playing(s)

    s.click(download_row(s, VIDEO))
    player_ready(s)
    s.click(s.find("播放", role="push button", timeout=10))  # a video page waits for its play
    plays_on(s, VIDEO)
    s.screenshot("e2e-downloaded-video-offline")
    leave_player_page(s)

    # Started again with no server: the session puts back the recording it was on,
    # and it plays from its file.
    code = s.restart()
    if code != 0:
        raise E2EError(f"the first run ended with {code}")
    s.wait_until(lambda: playerctl("metadata", "xesam:title") == SECOND, 20, f"the session to put back {SECOND}")
    playerctl("play")
    plays_on(s, f"{SECOND}, put back")
    playerctl("pause")

    # One never downloaded needs the server, which has gone.
    open_audio_tab(s, NOT_KEPT)
    # The rows say which are kept offline.
    marks = {title: "已下载" in (entry(s, title).name or "") for title in (FIRST, SECOND, NOT_KEPT)}
    if marks != {FIRST: True, SECOND: True, NOT_KEPT: False}:
        raise E2EError(f"rows marked 已下载: {marks}")
    s.screenshot("e2e-downloaded-rows")
    s.click(entry(s, NOT_KEPT, timeout=10))
    s.find("无法连接服务器", role="label", timeout=30)
    s.screenshot("e2e-not-downloaded-offline")


def make_session(name):
    server = CatalogueServer().__enter__()
    tones = {"audio-1": tone_mp3(60), "audio-2": tone_mp3(61), "video-10": video_mp4(30)}
    BODIES.update(tones)
    server.file("/1.mp3", tones["audio-1"], kind="audio/mpeg")
    server.file("/2.mp3", tones["audio-2"], kind="audio/mpeg")
    server.file("/3.mp3", tone_mp3(62), kind="audio/mpeg")
    server.file("/v.mp4", tones["video-10"], kind="video/mp4")
    row = lambda i, title, path: {"id": i, "title": title, "speaker": "甲", "year": "2021",  # noqa: E731
                                  "url": f"{server.url}{path}"}
    server.catalogue("audio", [row(1, FIRST, "/1.mp3"), row(2, SECOND, "/2.mp3"), row(3, NOT_KEPT, "/3.mp3")])
    server.catalogue("video", [row(10, VIDEO, "/v.mp4")])
    server.catalogue("live", [])
    SERVERS[name] = server
    return Session(binary_path(), server.url, name=name, size=(800, 780))


if __name__ == "__main__":
    run_scenarios([kept_offline_and_played_without_the_server], make_session=make_session)
