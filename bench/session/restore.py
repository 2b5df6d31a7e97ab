#!/usr/bin/python3
"""A long queue put back at start: the app's resident memory, after SECONDS and at
its peak, when it starts on the demo catalogue with a kept listening session whose
queue holds ENTRIES recordings (the mini player then shows the current one, paused),
against the same start with a session of 100 entries, in the same run, medians.

    DISPLAY=:N bench/session/restore.py [ENTRIES=1000000] [RUNS=2] [SECONDS=20]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import BUILD, arguments, build  # noqa: E402
from demo_answer import recordings  # noqa: E402
from resident import resident_kib  # noqa: E402

entries, runs, seconds = arguments(1000000, 2, 20)
REFERENCE = 100
PORT = 18793
build("quilmer")


def keep_session(home, demo, count):
    """Writes the session files as the app keeps them: the queue in its own file."""
    folder = os.path.join(home, ".local", "share", "Quilmer", "quilmer")
    os.makedirs(folder)
    with open(os.path.join(folder, "session.json.queue"), "w", encoding="utf-8") as f:
        f.write('{"format":2,"queue":[')
        for i, row in enumerate(recordings(demo, count, playable=True)):
            entry = {"id": str(row["id"]), "title": row["title"], "album": "All", "artist": row["speaker"],
                     "artUri": row["thumbnail"], "url": row["url"], "number": row.get("number"),
                     "attribution": None, "license": None}
            f.write(("," if i else "") + json.dumps(entry, ensure_ascii=False, separators=(",", ":")))
        f.write("]}")
    current = count // 2
    with open(os.path.join(folder, "session.json"), "w") as f:
        json.dump({"format": 2, "current": current, "entry": str(current + 1),
                   "positionMs": 1000, "shuffle": False, "repeat": "none", "volume": 1.0, "muted": False,
                   "speed": 1.0}, f)
    return folder


def start(demo, count):
    """(resident MiB after `seconds`, peak MiB) of a start with a session of `count` entries."""
    with tempfile.TemporaryDirectory() as home:
        folder = keep_session(home, demo, count)
        env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null", XDG_RUNTIME_DIR=home)
        proc = subprocess.Popen([os.path.join(BUILD, "quilmer"), "--catalogue-url", demo], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(seconds)
            now, peak = resident_kib(proc.pid), resident_kib(proc.pid, "VmHWM")
        finally:
            proc.terminate()
            proc.wait(timeout=30)
        if any(name.endswith(".bad") for name in os.listdir(folder)):
            sys.exit(f"the app set the session of {count} entries aside")
    return now / 1024, peak / 1024


with demo_catalogue(PORT) as demo:
    results = {count: [] for count in (entries, REFERENCE)}
    for _ in range(runs):
        for count in results:
            results[count].append(start(demo, count))

print(f"runs: {runs}, medians, {seconds} s after the start")
for count, pairs in results.items():
    print(f"session of {count} entries: {statistics.median(p[0] for p in pairs):.1f} MiB, "
          f"peak {statistics.median(p[1] for p in pairs):.1f} MiB")
big, small = (statistics.median(p[0] for p in results[c]) for c in (entries, REFERENCE))
print(f"the {entries} entries add {big - small:.1f} MiB ({big / small:.2f} of the start with {REFERENCE})")
