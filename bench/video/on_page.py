#!/usr/bin/python3
"""A video and a live stream on their player pages in the real app: the CPU of the
app (the real `quilmer`, its window 420x780) playing the demo catalogue's first video
and its first live stream on their pages, the controls hidden and the pointer off the
window, over SECONDS each, and the frames its window draws per second there; against,
in the same run, the `mpv` command playing the same address in a window of the
picture's size (420x236) with the options of `run.py`. Medians of RUNS runs,
interleaved. BENCH_QUILMER_BEFORE=path adds another tree's `quilmer` to the same runs.

Every program is held to the same cores (`taskset`, the machine's last six by default,
or CORES, say 2-7) and started afresh with a HOME of its own, on DISPLAY. The CPU is
the process's user and system time (/proc/PID/stat), all its threads; the frames are
counted from Qt's render loop timing lines. The app is driven with the pointer (XTest)
at the places its window shows: the 视频 tab, the first tile, the big play button;
the back arrow, the 直播 tab and the first row (a live page plays by itself). Each page is measured
from 3 s after the app's log says where the picture is drawn once the controls hide.

    DISPLAY=:N bench/video/on_page.py [RUNS=3] [SECONDS=10] [CORES]
"""
import os
import re
import shutil
import sqlite3
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import x_pointer  # noqa: E402
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import BUILD, arguments, before_program, build  # noqa: E402
from driven_program import DrivenProgram, wait_until as wait_or_end  # noqa: E402
from session_bus import session_bus  # noqa: E402

runs, seconds, cores = arguments(3, 10, "")
cores = cores or ",".join(str(c) for c in sorted(os.sched_getaffinity(0))[-6:])
port = 18798
SETTLE_S = 3
GEOMETRY = ["-qwindowgeometry", "420x780+0+0"]
# Where the app's 420x780 window shows what (the navigation's three items, the video
# grid's first tile, the player box's big button, the title bar's back arrow, the live
# list's first row).
TAPS = {"返回": (24, 24), "视频": (210, 755), "first tile": (210, 250), "big play": (210, 166), "直播": (70, 755),
        "first row": (200, 72)}
PAGES = ["video page", "live page"]
# The app's log says where its picture is drawn, and which address it opens.
LOG_RULES = "quilmer.video.debug=true"
build("quilmer")


def wait_until(check, timeout, what):
    wait_or_end(check, timeout, what, os.path.join(BUILD, "bench-video-on-page-failed.png"))


def tap(name):
    x_pointer.click(*TAPS[name])
    x_pointer.away()


def page_settled(app, mark):
    """Waits until the page opened since the log's line `mark` plays with its controls
    hidden (the log says where the picture went), then a while more; returns the
    address it plays."""
    def since():
        return "".join(app.log[mark:])
    wait_until(lambda: "Opening video" in since(), 20, "the page's player")
    wait_until(lambda: "Video: drawn in a window of its own" in since() or "Video: drawn under the window" in since(),
               20, "the picture drawn with its controls hidden")
    time.sleep(SETTLE_S)
    return re.findall(r'Opening video "([^"]+)"', since())[0]


def app_run(program, home, url, env):
    """The app's CPU and frames on each page, and the addresses they play."""
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    app = DrivenProgram([program, "--catalogue-url", url, *GEOMETRY], dict(env, HOME=home, QUILMER_AUDIO_OUTPUT="null"),
                        cores, LOG_RULES)
    try:
        database = os.path.join(home, "Documents", "live_db.db")

        def stored():  # the catalogue's download is in
            try:
                with sqlite3.connect(database) as db:
                    return db.execute("SELECT count(*) FROM video").fetchone()[0] > 0
            except sqlite3.Error:
                return False
        wait_until(stored, 60, "the catalogue's download")
        time.sleep(SETTLE_S)
        tap("视频")
        time.sleep(SETTLE_S)
        mark = len(app.log)
        tap("first tile")
        time.sleep(SETTLE_S)
        tap("big play")
        address = {"video page": page_settled(app, mark)}
        found = {"video page": app.sample(seconds)}
        # Back to the lists by the title bar's arrow, then the live stream's page.
        tap("返回")
        time.sleep(SETTLE_S)
        tap("直播")
        time.sleep(SETTLE_S)
        mark = len(app.log)
        tap("first row")
        address["live page"] = page_settled(app, mark)
        found["live page"] = app.sample(seconds)
        return found, address
    finally:
        app.stop()


def mpv_run(address, env):
    mpv = DrivenProgram(["mpv", "--no-config", "--ytdl=no", "--load-scripts=no", "--osc=no", "--vo=gpu",
                   "--gpu-context=x11egl", "--hwdec=no", "--ao=null", "--geometry=420x236", "--loop-file=inf",
                   "--keep-open=yes", address], env, cores)
    try:
        time.sleep(SETTLE_S)
        if mpv.proc.poll() is not None:
            sys.exit(f"mpv did not play {address}: {''.join(mpv.log[-5:])}")
        return mpv.sample(seconds)[0]
    finally:
        mpv.stop()


before = before_program("quilmer")
apps = {"before": before} if before else {}
apps["this tree"] = os.path.join(BUILD, "quilmer")
results = {(who, page): [] for who in [*apps, "mpv"] for page in PAGES}

bus, bus_address = session_bus()
env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address)
try:
    with demo_catalogue(port) as base, tempfile.TemporaryDirectory() as homes:
        for _ in range(runs):
            for who, program in apps.items():
                found, addresses = app_run(program, os.path.join(homes, who), base, env)
                for page, figures in found.items():
                    results[who, page].append(figures)
            for page in PAGES:
                results["mpv", page].append((mpv_run(addresses[page], env), 0))
finally:
    bus.terminate()
    bus.wait()

print(f"runs: {runs}, medians over {seconds} s on each page, cores {cores}")
for page in PAGES:
    mpv = statistics.median(c for c, _ in results["mpv", page])
    for who in apps:
        cpu = statistics.median(c for c, _ in results[who, page])
        frames = statistics.median(f for _, f in results[who, page])
        print(f"{page}: {who} CPU {cpu * 100:.2f} %, {frames:.1f} frames/s; mpv {mpv * 100:.2f} %; "
              f"ratio {cpu / mpv:.2f}")
