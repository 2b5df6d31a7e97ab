#!/usr/bin/python3
"""Levelling benchmark: the CPU time per second of playback of the app's mpv engine
with the levelling on, against the same engine with it off, and how far the position
falls behind the clock when it is switched on and off while playing, against runs
without a switch (medians of RUNS runs each, interleaved, in the same run).

    bench/levelling/run.py [RUNS=5] [SECONDS=20]

Each run plays a quiet speech recording (made with espeak-ng and ffmpeg) over loopback
in real time to mpv's null output; the CPU time is the whole process's over SECONDS.
"""
import os
import statistics
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from bench_tree import arguments, bench_program, build  # noqa: E402

runs, seconds = arguments(5, 20)
build("bench_levelling")

figures = {}
for _ in range(runs):
    for mode in ("off", "on", "switch"):
        out = subprocess.run([bench_program("bench_levelling"), mode, str(seconds)], check=True,
                             capture_output=True, text=True, timeout=120).stdout
        for line in out.splitlines():
            name, value = line.split()
            figures.setdefault((mode, name), []).append(float(value))

cpu_off = statistics.median(figures[("off", "cpu-ms-per-s")])
cpu_on = statistics.median(figures[("on", "cpu-ms-per-s")])
print(f"CPU per second of playback: off {cpu_off:.2f} ms, on {cpu_on:.2f} ms, ratio {cpu_on / cpu_off:.2f}")
for mode in ("off", "on", "switch"):
    print(f"behind the clock, {mode}: {statistics.median(figures[(mode, 'behind-ms')]):.0f} ms "
          f"(most {max(figures[(mode, 'behind-ms')]):.0f})")
