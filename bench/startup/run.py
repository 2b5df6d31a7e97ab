#!/usr/bin/python3
"""Start-up benchmark: time from exec to the first frame, and resident memory 5 s
after start, of the app against a bare Qt Quick Controls window built the same
way, measured in the same run (medians of RUNS runs each, interleaved). Two cases:
an empty database, and a full catalogue stored by an earlier run (5,000 recordings,
2,000 videos, 20 live streams), where the app is also timed to the first frame
that shows a row of the live list. Every program runs on a session bus of the
run's own, as on a desktop. BENCH_QUILMER_BEFORE=path adds another tree's
`quilmer` (say, before a change), timed in the same runs.

    DISPLAY=:N bench/startup/run.py [RUNS=5]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import catalogue_home  # noqa: E402
from bench_tree import BUILD, arguments, before_program, bench_program, build  # noqa: E402
from resident import resident_after  # noqa: E402
from session_bus import session_bus  # noqa: E402

runs, = arguments(5)
build("quilmer", "bench_bare_window")
UNREACHABLE = "http://127.0.0.1:9"
# Both windows the same size (the app would otherwise open at a size for the screen).
GEOMETRY = ["-qwindowgeometry", "420x780"]
APP = [os.path.join(BUILD, "quilmer"), "--catalogue-url", UNREACHABLE] + GEOMETRY
BARE = [bench_program("bench_bare_window")] + GEOMETRY
BEFORE_QUILMER = before_program("quilmer")
BEFORE = [BEFORE_QUILMER, *APP[1:]] if BEFORE_QUILMER else None
FULL = {"audio": 5000, "video": 2000, "live": 20}


bus, BUS_ADDRESS = session_bus()


def marks(cmd, home, until):
    """The times from exec to each printed mark, in ms."""
    env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null", DBUS_SESSION_BUS_ADDRESS=BUS_ADDRESS, **{until: "1"})
    start = time.monotonic()
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=60).stdout
    found = {}
    for line in out.splitlines():
        if line.endswith(tuple("0123456789")) and "-monotonic " in line:
            name, stamp = line.split()
            found[name] = (float(stamp) - start) * 1000
    return found


def resident_mib(cmd, home):
    return resident_after(cmd, dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null",
                                    DBUS_SESSION_BUS_ADDRESS=BUS_ADDRESS), 5) / 1024


def median(values):
    values = [v for v in values if v == v]
    return statistics.median(values) if values else float("nan")


with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as full:
    catalogue_home.store(APP[0], full, FULL, geometry=GEOMETRY)
    cases = {"empty database": empty, "full catalogue": full}
    results = {case: {"app": [], "bare": [], "row": [], "app_mb": [], "bare_mb": [], "before": [], "before_mb": []}
               for case in cases}
    for _ in range(runs):
        for case, home in cases.items():
            r = results[case]
            until = "QUILMER_EXIT_AFTER_FIRST_ROW" if case == "full catalogue" else "QUILMER_EXIT_AFTER_FIRST_FRAME"
            if BEFORE:
                r["before"].append(marks(BEFORE, home, until).get("first-frame-monotonic", float("nan")))
                r["before_mb"].append(resident_mib(BEFORE, home))
            app = marks(APP, home, until)
            r["app"].append(app.get("first-frame-monotonic", float("nan")))
            if "first-row-monotonic" in app:
                r["row"].append(app["first-row-monotonic"] - app["first-frame-monotonic"])
            r["bare"].append(marks(BARE, home, "QUILMER_EXIT_AFTER_FIRST_FRAME").get("first-frame-monotonic", float("nan")))
            r["app_mb"].append(resident_mib(APP, home))
            r["bare_mb"].append(resident_mib(BARE, home))
bus.terminate()
bus.wait()

print(f"runs: {runs} each, medians")
for case, r in results.items():
    app_ms, bare_ms = median(r["app"]), median(r["bare"])
    app_mb, bare_mb = median(r["app_mb"]), median(r["bare_mb"])
    print(f"{case}:")
    print(f"  time to first frame: app {app_ms:.0f} ms, bare window {bare_ms:.0f} ms, ratio {app_ms / bare_ms:.2f}")
    if r["row"]:
        print(f"  first live row shown: {median(r['row']):.0f} ms after the first frame "
              f"(slowest {max(r['row']):.0f} ms)")
    print(f"  resident memory after 5 s: app {app_mb:.1f} MiB, bare window {bare_mb:.1f} MiB, "
          f"ratio {app_mb / bare_mb:.2f}")
    if r["before"]:
        before_ms, before_mb = median(r["before"]), median(r["before_mb"])
        print(f"  the tree before: first frame {before_ms:.0f} ms (ratio to bare {before_ms / bare_ms:.2f}; "
              f"this tree / before {app_ms / before_ms:.2f}), resident {before_mb:.1f} MiB "
              f"(this tree / before {app_mb / before_mb:.2f})")
