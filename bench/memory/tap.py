#!/usr/bin/python3
"""A tap on a long audio list: the app's memory and its interface thread's longest
stall when a row of a list of ROWS recordings is tapped (the whole list becomes the
queue), against the same tap on a list of 100 recordings, in the same run. The
recordings are one real file on the demo server, so each entry can play.
BENCH_MEMORY_BEFORE=path adds another tree's `bench_memory` (say, before a change)
to the same run, its taps interleaved with these.

    DISPLAY=:N bench/memory/tap.py [ROWS=100000] [RUNS=3] [SECONDS_PER_STEP=10]
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import arguments, before_program, bench_program, build  # noqa: E402
from demo_answer import answering, recordings  # noqa: E402

rows, runs, SECONDS = arguments(100000, 3, 10)
REFERENCE_ROWS = 100
PORT = 18792
build("bench_memory")


def tap(demo, count, program):
    """(MiB the tap adds, longest stall in ms during the tap's step) for a list of `count`."""
    with answering(PORT, "audio", recordings(demo, count, playable=True)), tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
        done = subprocess.run([program, demo, str(SECONDS)], env=env, capture_output=True, text=True,
                              timeout=60 * SECONDS)
    if done.returncode != 0:
        # Each step has SECONDS: a list that has not loaded by the tap leaves nothing to tap.
        sys.exit(f"bench_memory failed with {count} rows: {done.stderr.strip().splitlines()[-1:]}")
    out = done.stdout
    values = {}
    for line in out.splitlines():
        kind, _, rest = line.partition(" ")
        name, _, value = rest.rpartition(": ")
        values[(kind, name)] = float(value)
    if values.get(("rows", "audio list")) != count:
        sys.exit(f"the audio list showed {values.get(('rows', 'audio list'))} of {count} rows when tapped")
    added = (values[("step", "now playing")] - values[("step", "audio list")]) / 1024
    return added, values[("stall", "now playing")]


programs = {"this tree": bench_program("bench_memory")}
before = before_program("bench_memory")
if before:
    programs = {"before": before, **programs}
with demo_catalogue(PORT) as demo:
    taps = {(who, count): [] for who in programs for count in (rows, REFERENCE_ROWS)}
    for _ in range(runs):
        for who, program in programs.items():
            for count in (rows, REFERENCE_ROWS):
                taps[who, count].append(tap(demo, count, program))

med = lambda pairs, i: statistics.median(p[i] for p in pairs)  # noqa: E731
print(f"runs: {runs}, medians")
for who in programs:
    long, short = taps[who, rows], taps[who, REFERENCE_ROWS]
    for count, pairs in ((rows, long), (REFERENCE_ROWS, short)):
        print(f"{who}, {count} rows: the tap adds {med(pairs, 0):.1f} MiB; "
              f"longest interface stall {med(pairs, 1):.0f} ms")
    print(f"{who}, ratio: memory {med(long, 0) / med(short, 0):.1f}, stall {med(long, 1) / med(short, 1):.1f}")
