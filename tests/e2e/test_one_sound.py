#!/usr/bin/python3
"""One sound at a time: a recording plays, a video is opened: the recording pauses at
once, and the desktop's media controls show the video (its title, Playing or Paused);
the keyboard's play key and `playerctl play-pause` act on the video; closing the page shows the recording again,
paused, at its place.

Run all:  /usr/bin/python3 tests/e2e/test_one_sound.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer  # noqa: E402
from harness import E2EError, Session, binary_path, run_scenarios  # noqa: E402
from steps import (close_now_playing, entry, leave_player_page, open_audio_tab, open_video_tab,  # noqa: E402
                   player_ready, playerctl, shown_position)

A = "第一篇讲道"
VIDEO = "一段讲道录像"


def status():
    return playerctl("status")


def title():
    return playerctl("metadata", "title")


def a_video_pauses_the_recording(s):
    open_audio_tab(s, A)
    s.click(entry(s, A, timeout=15))
    s.wait_until(lambda: title() == A and status() == "Playing", 20, "the recording to play")
    playerctl("position", "20")
    s.wait_until(lambda: float(playerctl("position") or 0) >= 20, 10, "the seek to 0:20")
    close_now_playing(s)

    open_video_tab(s)
    s.click(entry(s, VIDEO, timeout=15))
    # The recording pauses at once, and the desktop's controls show the video.
    s.wait_until(lambda: title() == VIDEO, 5, f"the controls to show the video (they show {title()!r}, {status()})")
    s.wait_until(lambda: status() == "Paused", 5, "the video to be shown paused")
    player_ready(s)
    s.click(s.find("播放", role="push button", timeout=5))
    s.wait_until(lambda: status() == "Playing", 10, "the controls to say the video plays")
    s.wait_until(lambda: shown_position(s) >= 1, 15, "the video to play")
    if playerctl("metadata", "mpris:length") in ("", "0"):
        raise E2EError("the controls show no length for the video")
    # The keyboard's media key, the window focused, acts on the video too.
    s.key("XF86AudioPlay")
    s.wait_until(lambda: status() == "Paused" and title() == VIDEO, 5, "the media key to pause the video")
    playerctl("play-pause")
    s.wait_until(lambda: status() == "Playing", 5, "play-pause to play the video again")
    playerctl("play-pause")
    s.wait_until(lambda: status() == "Paused", 5, "play-pause to pause the video")
    s.find("播放", role="push button", timeout=5)

    leave_player_page(s)
    s.wait_until(lambda: title() == A, 5, "the controls to show the recording again")
    if status() != "Paused":
        raise E2EError(f"the recording is {status()} after the video, not Paused")
    at = float(playerctl("position") or 0)
    if not 15 <= at <= 23:
        raise E2EError(f"the recording is at {at} s after the video, not about 20 s")


SERVERS = {}


def make_session(name):
    server = CatalogueServer().__enter__()
    server.one_recording_and_one_video(A, VIDEO, 120, 60)
    SERVERS[name] = server
    return Session(binary_path(), server.url, name=name, size=(800, 780))


if __name__ == "__main__":
    run_scenarios([a_video_pauses_the_recording], make_session=make_session, timeout=200)
