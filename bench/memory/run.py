#!/usr/bin/python3
"""Memory while playing: the app's resident memory through a user's afternoon with the
demo catalogue (the live list, the video grid, the audio list, a recording played on
the now-playing page, back on the audio list with the mini player), against the sum
of a bare Qt Quick Controls window and the `mpv` command playing the same recording,
in the same run, medians. The two steps that play are also set against the bare
window plus the `mpv` command playing the same queue (the list's recordings in its
order, as the app goes on to the next when one ends), read at the same moments after
the start as the app's steps. At the "now playing" step, where the app's memory goes
(its mappings grouped: libraries by name, the heap, other anonymous memory).

Both windows are measured as a returning user starts them: each keeps its cache
folder (Qt's compiled shader programs; the app's pictures too) from an uncounted
first start, whose figures are printed apart. The app's database and listening
session are cleared before each start, so every run downloads and plays the same.
BENCH_MEMORY_BEFORE=path adds another tree's `bench_memory` (say, before a change),
run before this tree's in each round with a home of its own.

    DISPLAY=:N bench/memory/run.py [RUNS=3] [SECONDS_PER_STEP=10]
"""
import collections
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import arguments, before_program, bench_program, build  # noqa: E402
from resident import resident_after, resident_at  # noqa: E402

runs, seconds = arguments(3, 10)
port = 18787
build("bench_memory", "bench_bare_window")


def where(pid):
    """Resident KiB by mapping: a library's name, [heap], or other anonymous memory."""
    groups = collections.Counter()
    name = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = line.split()
            if len(head) >= 5 and "-" in head[0]:
                path = head[5] if len(head) > 5 else ""
                name = os.path.basename(path).split(".so")[0] if path.startswith("/") else (path or "anonymous")
            elif head[0] == "Rss:":
                groups[name] += int(head[1])
    return groups


def app_run(home, url, program=bench_program("bench_memory")):
    # The database and the listening session go; the caches stay, as a returning user's.
    for d in os.listdir(home):
        if d != ".cache":
            subprocess.run(["rm", "-rf", os.path.join(home, d)])
    env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
    proc = subprocess.Popen([program, url, str(seconds)], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    steps, groups = {}, None
    for line in proc.stdout:
        if line.startswith("step "):
            step, _, kib = line[5:].rpartition(": ")
            steps[step] = int(kib)
            if step == "now playing":
                groups = where(proc.pid)
        elif line.startswith("peak "):
            steps["peak"] = int(line.split()[1])
    if proc.wait() != 0:
        sys.exit("bench_memory failed")
    return steps, groups


before = before_program("bench_memory")
with demo_catalogue(port) as url:
    app, earlier, bare, mpv, groups = collections.defaultdict(list), collections.defaultdict(list), [], [], []
    queue_mpv = {"now playing": [], "audio list with the mini player": []}
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as bare_home, \
            tempfile.TemporaryDirectory() as before_home:
        bare_window = [bench_program("bench_bare_window"), "-qwindowgeometry", "420x780"]
        bare_env = dict(os.environ, HOME=bare_home)
        first_start, _ = app_run(home, url)
        if before:
            app_run(before_home, url, before)
        resident_after(bare_window, bare_env, 5)
        for _ in range(runs):
            if before:
                for step, kib in app_run(before_home, url, before)[0].items():
                    earlier[step].append(kib)
            steps, g = app_run(home, url)
            for step, kib in steps.items():
                app[step].append(kib)
            groups.append(g)
            with sqlite3.connect(os.path.join(home, "Documents", "live_db.db")) as db:
                queue = [row[0] for row in db.execute(
                    "SELECT url FROM video_audio WHERE url LIKE 'http%' ORDER BY rowid LIMIT 5")]
            recording = queue[0]
            quiet = dict(os.environ, HOME=tempfile.gettempdir())
            bare.append(resident_after(bare_window, bare_env, 5))
            mpv.append(resident_after(["mpv", "--no-config", "--no-video", "--ao=null", "--loop-file=inf",
                                       "--really-quiet", recording], quiet, seconds))
            for step, kib in zip(queue_mpv, resident_at(["mpv", "--no-config", "--no-video", "--ao=null",
                                                         "--keep-open=yes", "--really-quiet", *queue],
                                                        quiet, [seconds, 2 * seconds])):
                queue_mpv[step].append(kib)

mib = lambda kib: kib / 1024  # noqa: E731
bare_m, mpv_m = mib(statistics.median(bare)), mib(statistics.median(mpv))
reference = bare_m + mpv_m
print(f"runs: {runs}, medians, {seconds} s per step")
print(f"bare window {bare_m:.1f} MiB + mpv command {mpv_m:.1f} MiB = {reference:.1f} MiB")


def step_line(step, values):
    m = mib(statistics.median(values))
    line = f"{step}: {m:.1f} MiB, ratio to bare + mpv {m / reference:.3f}"
    if step in queue_mpv:
        queue_m = mib(statistics.median(queue_mpv[step]))
        line += f"; mpv on the same queue {queue_m:.1f} MiB, ratio to bare + it {m / (bare_m + queue_m):.3f}"
    return line


for step, values in app.items():
    print(step_line(step, values))
for step, values in earlier.items():
    print(f"before: {step_line(step, values)}; this tree / before "
          f"{statistics.median(app[step]) / statistics.median(values):.3f}")
print("the app's first start, with empty caches (one run): "
      + "; ".join(f"{step} {mib(kib):.1f} MiB ({mib(kib) / reference:.2f})" for step, kib in first_start.items()))
print("where the app's memory is while playing (median KiB over runs, top 15):")
names = set().union(*groups)
table = sorted(((statistics.median(g.get(n, 0) for g in groups), n) for n in names), reverse=True)
for kib, name in table[:15]:
    print(f"  {kib / 1024:7.1f} MiB  {name}")
