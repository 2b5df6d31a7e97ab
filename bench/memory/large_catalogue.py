#!/usr/bin/python3
"""The audio tab open on a catalogue of a million recordings: the app's resident
memory on the audio list once the start-up download has stored ROWS recordings and
the list has loaded them, and the process's peak over the run (the download and the
storing included). `bench_memory` takes its first three steps (the live list, the
video grid, the audio list), each held SECONDS. The answer is a static file served
by the demo's nginx, as a catalogue server would send it. Reference in the same run:
the same steps over the demo's own catalogue (32 recordings).

    DISPLAY=:N bench/memory/large_catalogue.py [ROWS=1000000] [RUNS=1] [SECONDS=40]
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import arguments, bench_program, build  # noqa: E402
from demo_answer import answering, recordings  # noqa: E402

rows, runs, seconds = arguments(1000000, 1, 40)
port = 18796
build("bench_memory")


def audio_tab(demo):
    """(resident MiB on the audio list, peak MiB, rows the list shows) of one run."""
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
        done = subprocess.run([bench_program("bench_memory"), demo, str(seconds), "3"], env=env,
                              capture_output=True, text=True, timeout=20 * seconds)
        if done.returncode != 0:
            sys.exit(f"bench_memory failed: {done.stderr.strip().splitlines()[-1:]}")
    values = {}
    for line in done.stdout.splitlines():
        kind, _, rest = line.partition(" ")
        name, _, value = rest.rpartition(": ") if kind != "peak" else ("", "", rest)
        values[(kind, name)] = float(value)
    return values[("step", "audio list")] / 1024, values[("peak", "")] / 1024, int(values[("rows", "audio list")])


with demo_catalogue(port) as demo:
    results = {"demo": [], "large": []}
    for _ in range(runs):
        results["demo"].append(audio_tab(demo))
        with answering(port, "audio", recordings(demo, rows)) as size:
            results["large"].append(audio_tab(demo))

med = lambda key, i: statistics.median(r[i] for r in results[key])  # noqa: E731
print(f"runs: {runs}, medians, {seconds} s per step; answer of {rows:,} recordings: {size / 1e6:.0f} MB")
for key in results:
    print(f"{key} catalogue ({min(r[2] for r in results[key]):,} recordings shown): audio list {med(key, 0):.1f} MiB, "
          f"peak {med(key, 1):.1f} MiB")
print(f"ratio: audio list {med('large', 0) / med('demo', 0):.2f}, peak {med('large', 1) / med('demo', 1):.2f}")
