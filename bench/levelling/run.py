#!/usr/bin/python3
"""Levelling benchmark: the CPU time per second of playback of the app's mpv engine
with the levelling on, against the same engine with it off, and its time from load
to the first position past zero; the same CPU figure for the
recording decoded as fast as it can be (the filter's own cost); and how far the
position falls behind the clock when the levelling is switched on and off while
playing, against runs without a switch (medians of RUNS runs each, interleaved, in the
same run).

    bench/levelling/run.py [RUNS=5] [SECONDS=20]

Each run plays a quiet speech recording (35 s, made with espeak-ng and ffmpeg) over
loopback to mpv's null output, in real time but for the decoding runs; the CPU time is
the whole process's.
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

MODES = ("off", "on", "switch", "decode-off", "decode-on")
figures = {}
for _ in range(runs):
    for mode in MODES:
        out = subprocess.run([bench_program("bench_levelling"), mode, str(seconds)], check=True,
                             capture_output=True, text=True, timeout=120).stdout
        for line in out.splitlines():
            name, value = line.split()
            figures.setdefault((mode, name), []).append(float(value))


def median(mode, name):
    values = figures[(mode, name)]
    return statistics.median(values), min(values), max(values)


for label, off, on in (("playing in real time", "off", "on"), ("decoding as fast as it can", "decode-off", "decode-on")):
    (a, a_lo, a_hi), (b, b_lo, b_hi) = median(off, "cpu-ms-per-s"), median(on, "cpu-ms-per-s")
    print(f"CPU per second of sound, {label}: off {a:.2f} ms ({a_lo:.2f}-{a_hi:.2f}), "
          f"on {b:.2f} ms ({b_lo:.2f}-{b_hi:.2f}), ratio {b / a:.2f}")
(a, a_lo, a_hi), (b, b_lo, b_hi) = median("off", "first-sound-ms"), median("on", "first-sound-ms")
print(f"load to the first position past zero: off {a:.1f} ms ({a_lo:.1f}-{a_hi:.1f}), "
      f"on {b:.1f} ms ({b_lo:.1f}-{b_hi:.1f}), ratio {b / a:.2f}")
for mode in ("off", "on", "switch"):
    value, _, most = median(mode, "behind-ms")
    print(f"behind the clock, {mode}: {value:.0f} ms (most {most:.0f})")
