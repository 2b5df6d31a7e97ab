#!/usr/bin/python3
"""Failures a person can see and get past: hostile catalogue text shown as text,
a dead live stream, dead recordings in a queue, and a first run with no server.

Run all:  /usr/bin/python3 tests/e2e/test_failures.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer, tone_mp3  # noqa: E402
from harness import E2EError, Session, binary_path, demo_server, free_port, run_scenarios  # noqa: E402
from steps import close_now_playing, nav, playerctl  # noqa: E402

OFFLINE_ROW = "离线频道"  # the demo's live stream with nobody behind it


def hostile_catalogue(server):
    pic = f"{server.url}/pic.png"
    server.catalogue("live", [
        {"id": 1, "title": f'<img src="{pic}">图片台', "url": "http://127.0.0.1:9/1.m3u8"},
        {"id": 2, "title": '<a href="http://example.invalid/">链接台</a>', "url": "http://127.0.0.1:9/2.m3u8"},
        {"id": 3, "title": "<b>粗体台</b>", "url": "http://127.0.0.1:9/3.m3u8"},
        {"id": 4, "title": '<font color="red">红字台</font>', "url": "http://127.0.0.1:9/4.m3u8"},
    ])
    server.catalogue("video", [{
        "id": 10, "title": f'<img src="{pic}">影片', "speaker": f'<img src="{server.url}/s.png">讲员',
        "number": "<b>1</b>", "attribution": '<a href="http://x.invalid/">署名</a>',
        "license": '<a href="http://y.invalid/">许可</a>', "year": "2020", "url": "http://127.0.0.1:9/v.mp4",
    }])
    server.catalogue("audio", [{"id": 20, "title": '<a href="http://x.invalid/">录音</a>', "speaker": "<b>讲员</b>",
                                "year": "2021", "url": "http://127.0.0.1:9/a.mp3"}])


def hostile_titles_are_plain_text(s):
    server = s.catalogue_server
    live = [f'<img src="{server.url}/pic.png">图片台', '<a href="http://example.invalid/">链接台</a>',
            "<b>粗体台</b>", '<font color="red">红字台</font>']
    for title in live:
        s.find(title, role="label", timeout=15)  # the text as it stands, tags and all
    s.screenshot("e2e-hostile-live-list")

    nav(s, "视频")
    tabs = s.find("媒体", role="page tab list")
    s.click(s.find("音频", scope=tabs))
    s.click(s.find("视频", scope=tabs))
    video = f'<img src="{server.url}/pic.png">影片'
    s.click(s.find(video, timeout=15))
    credits = '<a href="http://x.invalid/">署名</a>  <a href="http://y.invalid/">许可</a>'
    for text in (video, f'<img src="{server.url}/s.png">讲员', "<b>1</b>", credits):
        s.find(text, role="label", timeout=10)
    s.screenshot("e2e-hostile-video-page")
    s.key("Escape")
    # The tabs lie under the page until it has slid away: a click before that is the page's.
    s.gone(credits, role="label", timeout=5)
    s.click(s.find("音频", scope=s.find("媒体", role="page tab list", timeout=5)))
    s.find('<a href="http://x.invalid/">录音</a>', role="label", timeout=15)
    fetched = [path for path in server.requests if not path.startswith("/?s=")]
    if fetched:
        raise E2EError(f"a title made the app fetch {fetched}")


def dead_stream_says_why_and_tries_again(s):
    s.click(s.find(OFFLINE_ROW, timeout=15))
    s.find("无法播放", role="label", timeout=30)
    s.find("无法连接服务器", role="label")
    s.screenshot("e2e-dead-stream")
    s.click(s.find("重试", role="push button"))
    s.find("无法播放", role="label", timeout=30)  # still nobody there, and it says so again
    s.key("Escape")
    s.find(OFFLINE_ROW, timeout=5)


def recordings_catalogue(server):
    server.file("/good.mp3", tone_mp3(60), kind="audio/mpeg")
    recording = lambda i, title, speaker, path: {  # noqa: E731
        "id": i, "title": title, "speaker": speaker, "year": "2021", "url": f"{server.url}{path}"}
    server.catalogue("live", [])
    server.catalogue("video", [])
    server.catalogue("audio", [
        recording(1, "失踪的录音", "甲", "/gone-1.mp3"),
        recording(2, "能听的录音", "甲", "/good.mp3"),
        recording(3, "另一段", "甲", "/good.mp3"),
        recording(4, "坏一", "乙", "/gone-4.mp3"),
        recording(5, "坏二", "乙", "/gone-5.mp3"),
    ])


def dead_recordings_are_skipped(s):
    nav(s, "视频")
    tabs = s.find("媒体", role="page tab list")
    s.click(s.find("音频", scope=tabs))
    s.click(s.find("失踪的录音", timeout=15))
    s.find("无法播放：失踪的录音", timeout=15)  # said in the window, for a few seconds
    s.screenshot("e2e-dead-recording-skipped")
    s.wait_until(lambda: playerctl("metadata", "xesam:title") == "能听的录音", 15, "the next recording to play")
    s.find("能听的录音", timeout=5)
    close_now_playing(s)

    # A queue where nothing can be played says so on the page, with a way to try again.
    s.click(s.find("传道人", timeout=5))
    s.click(s.find("乙", timeout=5))
    s.click(s.find("坏一", timeout=10))
    s.find("无法播放", role="label", timeout=20)
    s.find("找不到文件 (404)", role="label")
    s.find("重试", role="push button")
    s.screenshot("e2e-nothing-playable")


def a_dead_server_stops_the_queue(s):
    """The server goes after the list loaded: a tap fails once and the queue stops on
    that recording (it does not run through the rest), the window says why with a way
    to try again, the mini player stays; with the server back, 重试 plays it."""
    nav(s, "视频")
    tabs = s.find("媒体", role="page tab list")
    s.click(s.find("音频", scope=tabs))
    row = s.find("能听的录音", timeout=15)
    server = s.catalogue_server
    server.__exit__(None, None, None)
    s.click(row)
    s.find("无法连接服务器", role="label", timeout=30)
    s.find("重试", role="push button")
    s.screenshot("e2e-server-gone-now-playing")
    close_now_playing(s)
    mini = s.find("迷你播放器", timeout=10)
    s.find("无法连接服务器", role="label", scope=mini, timeout=5)
    s.screenshot("e2e-server-gone-mini-player")

    with CatalogueServer(server.port) as again:
        recordings_catalogue(again)
        s.click(s.find("重试", role="push button", scope=mini, timeout=5))
        # Had the queue gone on, it would stand on the last entry, a file the server lacks.
        s.wait_until(lambda: playerctl("status") == "Playing", 20, "the recording to play after the retry")
        if playerctl("metadata", "xesam:title") != "能听的录音":
            raise E2EError(f"the retry played {playerctl('metadata', 'xesam:title')!r}")
        asked = [path for path in again.requests if not path.startswith("/?s=")]
        if any("gone" in path for path in asked):
            raise E2EError(f"after the retry the app asked for {asked}")


def first_run_without_a_server(s):
    s.find("无法连接服务器", role="label", timeout=30)
    retry = s.find("重试", role="push button")
    s.screenshot("e2e-first-run-no-server")
    nav(s, "视频")
    s.find("无法连接服务器", role="label", timeout=10)
    nav(s, "直播")

    # The server comes up; the same button now fills the list.
    with CatalogueServer(s.catalogue_port) as server:
        server.catalogue("live", [{"id": 1, "title": "终于有了", "url": "http://127.0.0.1:9/1.m3u8"}])
        retry = s.find("重试", role="push button", timeout=10)
        s.click(retry)
        s.find("终于有了", timeout=30)
        s.screenshot("e2e-first-run-after-retry")


def make_session(name):
    if name == first_run_without_a_server.__name__:
        port = free_port()
        session = Session(binary_path(), f"http://127.0.0.1:{port}", name=name)
        session.catalogue_port = port
        return session
    if name == dead_stream_says_why_and_tries_again.__name__:
        return Session(binary_path(), os.environ["QUILMER_E2E_CATALOGUE_URL"], name=name)
    server = CatalogueServer().__enter__()
    (hostile_catalogue if name == hostile_titles_are_plain_text.__name__ else recordings_catalogue)(server)
    session = Session(binary_path(), server.url, name=name)
    session.catalogue_server = server
    return session


if __name__ == "__main__":
    scenarios = [hostile_titles_are_plain_text, dead_stream_says_why_and_tries_again, dead_recordings_are_skipped,
                 a_dead_server_stops_the_queue, first_run_without_a_server]
    if os.environ.get("QUILMER_E2E_SCENARIO") or os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios(scenarios, make_session=make_session)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios(scenarios, make_session=make_session)
