#!/usr/bin/python3
"""A catalogue of a million items, its tab open: the app's resident memory on the
audio list (KIND audio) or the live list (KIND live) once the start-up download has
stored ROWS items and the list has loaded them, and the process's peak over the run
(the download and the storing included). `bench_memory` takes its first three steps
(the live list, the video grid, the audio list) for audio, its first alone for live,
each held SECONDS. The answer is a static file served by the demo's nginx, as a
catalogue server would send it. Reference in the same run: the same steps over the
demo's own catalogue; with BENCH_MEMORY_BEFORE, another tree's program too, over the
same large answer.

    DISPLAY=:N bench/memory/large_catalogue.py [ROWS=1000000] [RUNS=1] [SECONDS=40] [audio|live]
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import arguments, before_program, bench_program, build  # noqa: E402
from catalogue_home import items  # noqa: E402
from demo_answer import answering, recordings  # noqa: E402

rows, runs, seconds, kind = arguments(1000000, 1, 40, "audio")
port = 18796
build("bench_memory")
LIST = {"audio": ("audio list", "3"), "live": ("live list", "1")}[kind]
before = before_program("bench_memory")


def open_tab(program, demo):
    """(resident MiB on the list, peak MiB) of one run."""
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
        done = subprocess.run([program, demo, str(seconds), LIST[1]], env=env,
                              capture_output=True, text=True, timeout=20 * seconds)
        if done.returncode != 0:
            sys.exit(f"bench_memory failed: {done.stderr.strip().splitlines()[-1:]}")
    values = {}
    for line in done.stdout.splitlines():
        what, _, rest = line.partition(" ")
        name, _, value = rest.rpartition(": ") if what != "peak" else ("", "", rest)
        values[(what, name)] = float(value)
    return values[("step", LIST[0])] / 1024, values[("peak", "")] / 1024


def large_items(demo):
    return recordings(demo, rows) if kind == "audio" else items("live", rows)


with demo_catalogue(port) as demo:
    results = {"demo": [], "large": [], "large, tree before": []}
    for _ in range(runs):
        results["demo"].append(open_tab(bench_program("bench_memory"), demo))
        with answering(port, kind, large_items(demo)) as size:
            results["large"].append(open_tab(bench_program("bench_memory"), demo))
            if before:
                results["large, tree before"].append(open_tab(before, demo))

med = lambda key, i: statistics.median(r[i] for r in results[key])  # noqa: E731
print(f"runs: {runs}, medians, {seconds} s per step; {kind} answer of {rows:,} items: {size / 1e6:.0f} MB")
for key in [k for k in results if results[k]]:
    print(f"{key} catalogue: {LIST[0]} {med(key, 0):.1f} MiB, peak {med(key, 1):.1f} MiB, "
          f"ratio to the demo's: {med(key, 0) / med('demo', 0):.2f}, peak {med(key, 1) / med('demo', 1):.2f}")
if before:
    print(f"this tree / the tree before: {LIST[0]} {med('large', 0) / med('large, tree before', 0):.2f}, "
          f"peak {med('large', 1) / med('large, tree before', 1):.2f}")
