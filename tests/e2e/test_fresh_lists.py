#!/usr/bin/python3
"""Lists kept fresh: a live stream that starts is told of on the desktop (a test
notification server on the session's bus sees one notice) and its action opens the
stream's page; a refresh that fails says so over the earlier rows until one succeeds.

Run all:  /usr/bin/python3 tests/e2e/test_fresh_lists.py
"""

import json
import os
import subprocess
import sys
import time
from urllib.parse import urlparse

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from harness.base import BINARY_DIR, SOURCE_DIR  # noqa: E402
from harness.processes import _spawn, _stop, _read_line  # noqa: E402
from steps import LIVE_ROW, nav, playerctl  # noqa: E402

NEW_STREAM = "<b>晚间</b>祷告 & 诗歌"


def _live_answer_path(url):
    """The live answer of the demo server this script serves (its folder is the port's)."""
    port = urlparse(url).port
    for folder in (f"e2e-demo-{port}", f"demo-{port}"):
        path = os.path.join(BINARY_DIR, folder, "www", "api", "livestream.json")
        if os.path.exists(path):
            return path
    raise E2EError(f"no live answer of the demo server on port {port}")


class _Changed:
    """The file changed for the scenario, put back as it was (its time too) afterwards."""

    def __init__(self, path):
        self.path = path

    def __enter__(self):
        with open(self.path, "rb") as f:
            self.saved = f.read()
        self.times = os.stat(self.path)
        return self

    def write(self, data):
        with open(self.path, "wb") as f:
            f.write(data)
        # nginx's validators are the time and size: a second on, whatever the clock did.
        stamp = max(time.time(), os.stat(self.path).st_mtime + 1)
        os.utime(self.path, (stamp, stamp))

    def __exit__(self, *exc):
        with open(self.path, "wb") as f:
            f.write(self.saved)
        os.utime(self.path, ns=(self.times.st_atime_ns, self.times.st_mtime_ns))
        return False


def _notification_server(s):
    server = _spawn(["/usr/bin/python3", os.path.join(SOURCE_DIR, "tests", "support", "notification_server.py")],
                    s.env, stdout=subprocess.PIPE)
    s._procs.append(server)
    if _read_line(server.stdout.fileno(), 20, "the notification server") != "ready":
        raise E2EError("the notification server did not start")
    return server


def _bus(s, method, *args):
    done = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.Notifications",
                           "/org/freedesktop/Notifications", f"org.quilmer.test.Notifications.{method}", *args],
                          env=s.env, capture_output=True, text=True, timeout=10)
    if done.returncode != 0:
        raise E2EError(f"{method} on the notification server: {done.stderr}")
    return done.stdout.strip()


def started_stream_is_told_and_opens(s):
    _notification_server(s)
    nav(s, "直播")
    s.find(LIVE_ROW, timeout=20)
    with _Changed(_live_answer_path(s.catalogue_url)) as answer:
        live = json.loads(answer.saved)
        live["data"].insert(1, {"id": 40, "title": NEW_STREAM, "url": live["data"][1]["url"]})
        answer.write(json.dumps(live, ensure_ascii=False).encode())
        s.key("F5")
        s.find(NEW_STREAM, timeout=20)
        calls = s.wait_until(lambda: json.loads(_bus(s, "Calls")) or None, 10, "a notice")
        if len(calls) != 1 or calls[0]["summary"] != "直播开始：" + NEW_STREAM:
            raise E2EError(f"the notices were {calls}")
        s.screenshot("e2e-fresh-new-stream-listed")

        # Another refresh with nothing new tells nothing.
        s.key("F5")
        time.sleep(2)
        if len(json.loads(_bus(s, "Calls"))) != 1:
            raise E2EError("a stream was told of twice")

        # Its action opens the stream's page: the desktop's controls name the entry it plays.
        _bus(s, "Invoke", "uint32:1", "string:open")
        s.find("返回", role="push button", timeout=10)
        deadline = time.monotonic() + 15
        while (track := playerctl("metadata", "mpris:trackid").strip("'")) != "/quilmer/video/40":
            if time.monotonic() > deadline:
                raise E2EError(f"the page opened plays {track!r}, not the new stream")
            time.sleep(0.2)
        s.screenshot("e2e-fresh-notice-opened-the-stream")


def failed_refresh_is_said_until_one_succeeds(s):
    nav(s, "直播")
    s.find(LIVE_ROW, timeout=20)
    path = _live_answer_path(s.catalogue_url)
    hidden = path + ".hidden"
    os.rename(path, hidden)  # the server answers 404
    try:
        s.key("F5")
        s.find("服务器返回错误 — 显示上次的列表", timeout=15)
        s.find(LIVE_ROW, timeout=5)  # the rows of the last good answer stay
        time.sleep(4)  # longer than the pull's indicator shows
        s.find("服务器返回错误 — 显示上次的列表", timeout=2)
        s.screenshot("e2e-fresh-stale-banner")
    finally:
        os.rename(hidden, path)
    s.click(s.find("重试", role="push button"))
    s.gone("服务器返回错误 — 显示上次的列表", timeout=15)
    s.find(LIVE_ROW, timeout=5)


def make_session(name):
    return Session(binary_path(), os.environ["QUILMER_E2E_CATALOGUE_URL"], name=name)


if __name__ == "__main__":
    scenarios = [started_stream_is_told_and_opens, failed_refresh_is_said_until_one_succeeds]
    if os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios(scenarios, make_session=make_session)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios(scenarios, make_session=make_session)
