#!/usr/bin/python3
"""A live stream shown as live: a real HLS stream from ffmpeg, served on 127.0.0.1.
The page shows the 直播 badge and no seek bar or speeds; back 30 s puts it behind
the edge and 回到直播 brings it back; the ffmpeg killed (the stream gone, the server
answering 404) and started again, the page reconnects with growing waits and plays
again; stopped with its last playlist still served, it is noticed and reconnected
too; left while reconnecting, it asks the server for nothing more. ← and End act
as the buttons do.

Run all:  /usr/bin/python3 tests/e2e/test_live.py
"""

import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer  # noqa: E402
from harness import E2EError, Session, binary_path, log, run_scenarios  # noqa: E402
from harness.base import MARK  # noqa: E402
from harness.processes import MY_IDENTITY, _spawn, _stop  # noqa: E402
from steps import live_stream_playing, picture_shown, player_ready, playerctl, show_controls  # noqa: E402

ROW = "测试直播"
PLAYLIST = "/live/stream.m3u8"


class LiveFeed:
    """ffmpeg writing a live HLS stream (2 s segments, six in the playlist) into a
    folder that a server of its own serves, with a record of every request."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quilmer-live-")
        self.requests = []  # (time, path)
        self.ffmpeg = None
        feed = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                feed.requests.append((time.monotonic(), self.path))
                super().do_GET()

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                       functools.partial(Handler, directory=self.folder))
        self._server.daemon_threads = True
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}{PLAYLIST}"

    def start(self):
        out = os.path.join(self.folder, "live")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        # Carries the harness's mark, so it is ended with the scenario whatever happens.
        env = dict(os.environ, **{MARK: MY_IDENTITY})
        self.ffmpeg = _spawn(["ffmpeg", "-nostdin", "-loglevel", "error",
                              "-re", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10",
                              "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                              "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g", "20",
                              "-threads", "1", "-c:a", "aac", "-b:a", "32k",
                              "-f", "hls", "-hls_time", "2", "-hls_list_size", "6",
                              "-hls_flags", "delete_segments+omit_endlist+temp_file",
                              "-hls_segment_filename", os.path.join(out, "stream%d.ts"),
                              os.path.join(out, "stream.m3u8")], env)
        deadline = time.monotonic() + 20
        while not os.path.exists(os.path.join(out, "stream.m3u8")):
            if time.monotonic() > deadline:
                raise E2EError("ffmpeg wrote no playlist")
            time.sleep(0.2)

    def kill(self, files_too=True):
        """The stream gone: ffmpeg killed, and its files with it (the server says 404),
        or left as they were (the server hands out the last playlist for good)."""
        _stop(self.ffmpeg, grace=1)
        if files_too:
            shutil.rmtree(os.path.join(self.folder, "live"), ignore_errors=True)

    def playlist_requests(self, since=0.0):
        return [t for t, path in list(self.requests) if path == PLAYLIST and t >= since]

    def close(self):
        _stop(self.ffmpeg, grace=1)
        self._server.shutdown()
        shutil.rmtree(self.folder, ignore_errors=True)


FEEDS = {}


def make_session(name):
    feed = LiveFeed()
    feed.start()
    FEEDS[name] = feed
    server = CatalogueServer().__enter__()
    server.catalogue("live", [{"id": 1, "title": ROW, "url": feed.url}])
    server.catalogue("video", [])
    server.catalogue("audio", [])
    return Session(binary_path(), server.url, name=name, size=(800, 780))


def open_stream(s):
    s.click(s.find(ROW, timeout=15))
    player_ready(s)
    live_stream_playing(s, "e2e-live-picture")


def behind_shown(s):
    show_controls(s)
    return [t for t in s.texts() if t.startswith("落后 ")]


def back_and_live_again(s):
    feed = FEEDS[s.name]
    open_stream(s)
    show_controls(s)
    # Live: no seek bar, no time of a length, no speeds.
    if s.find_all("进度") or s.find_all("选项", role="push button"):
        raise E2EError("the live page shows a seek bar or the speed menu")
    if s.find_all("回到直播", role="push button") or behind_shown(s):
        raise E2EError(f"a stream just joined says it is behind: {s.texts()}")
    s.screenshot("e2e-live-at-the-edge")
    # The desktop's media controls name the stream that plays.
    s.wait_until(lambda: playerctl("metadata", "title") == ROW, 5,
                 f"the media controls to show the stream (they show {playerctl('metadata', 'title')!r})")

    time.sleep(20)  # something held to go back into
    show_controls(s)
    s.click(s.find("后退 30 秒", role="push button", timeout=5))
    s.wait_until(lambda: behind_shown(s), 10, "落后 after going back")
    behind = behind_shown(s)[0]
    minutes, seconds = behind[len("落后 "):].split(":")
    if not 12 <= int(minutes) * 60 + int(seconds) <= 40:
        raise E2EError(f"back 30 s after 20 s of playing shows {behind}")
    s.screenshot("e2e-live-behind")

    # Paused, it falls further behind; 回到直播 plays from near the edge.
    s.key("space")
    time.sleep(4)
    s.key("space")
    show_controls(s)
    s.click(s.find("回到直播", role="push button", timeout=5))
    s.wait_until(lambda: not behind_shown(s), 8, "回到直播 to leave 落后 behind")
    time.sleep(3)
    if behind_shown(s) or s.find_all("回到直播", role="push button"):
        raise E2EError(f"back at the edge, it says it is behind again: {s.texts()}")
    s.wait_until(lambda: picture_shown(s, "e2e-live-back-at-the-edge"), 10, "the picture at the edge")

    # The keys: ← steps back 10 s within what is held, End goes to the live point.
    s.key("Left")
    s.key("Left")
    s.wait_until(lambda: behind_shown(s), 10, "落后 after ← twice")
    s.key("End")
    s.wait_until(lambda: not behind_shown(s), 8, "End to go back to the live point")

    # The stream goes: the page says so, tries again with growing waits, and plays
    # once the stream is back.
    feed.kill()
    s.find("正在重新连接…", role="label", timeout=30)
    began = time.monotonic()
    # The time since the last picture counts on while it reconnects.
    s.wait_until(lambda: any(re.match(r"^距上次画面 0:0[3-9]$", t) for t in s.texts()), 10,
                 "the time since the last picture to count")
    s.screenshot("e2e-live-reconnecting")
    s.wait_until(lambda: len(feed.playlist_requests(began)) >= 3, 20, "three attempts")
    times = feed.playlist_requests(began)
    gaps = [b - a for a, b in zip(times, times[1:])]
    log(f"attempts {['%.1f' % g for g in gaps]} s apart")
    if not all(later > earlier * 1.4 for earlier, later in zip(gaps, gaps[1:])) or gaps[0] < 0.8:
        raise E2EError(f"the attempts came {['%.1f' % g for g in gaps]} s apart, not ever longer")
    feed.start()
    s.gone("正在重新连接…", role="label", timeout=40)
    player_ready(s)
    s.wait_until(lambda: picture_shown(s, "e2e-live-reconnected"), 15, "the picture after reconnecting")
    if "Live stream: playing again" not in s.app_log():
        raise E2EError("the log does not say the stream plays again")


def a_stream_that_stops_reconnects(s):
    """ffmpeg stops, its last playlist still served: no error, just no new picture;
    the page notices, reconnects, and plays the stream once it runs again."""
    feed = FEEDS[s.name]
    open_stream(s)
    time.sleep(3)
    feed.kill(files_too=False)
    s.find("正在重新连接…", role="label", timeout=40)
    s.screenshot("e2e-live-stopped")
    feed.start()
    s.wait_until(lambda: not s.find_all("正在重新连接…", role="label"), 60, "the stream to play again")
    player_ready(s)
    s.wait_until(lambda: picture_shown(s, "e2e-live-playing-after-a-stop"), 15, "the picture after the stop")
    if "Live stream: no new picture for" not in s.app_log():
        raise E2EError("the page did not take the stop for a stall")


def leaving_stops_the_attempts(s):
    feed = FEEDS[s.name]
    open_stream(s)
    time.sleep(3)
    feed.kill()
    s.find("正在重新连接…", role="label", timeout=30)
    s.key("Escape")
    s.find(ROW, timeout=5)
    left = time.monotonic()
    time.sleep(10)  # the first waits after a drop are 1, 2 and 4 s
    late = feed.playlist_requests(left + 0.5)
    if late:
        raise E2EError(f"{len(late)} attempts after the page was left")


if __name__ == "__main__":
    run_scenarios([back_and_live_again, a_stream_that_stops_reconnects, leaving_stops_the_attempts], make_session=make_session, timeout=240)
