#!/usr/bin/python3
"""Start-up benchmark: time from exec to the first frame, and resident memory 5 s
after start, of the app against a bare Qt Quick Controls window built the same
way, measured in the same run (medians of RUNS runs each, interleaved).

    DISPLAY=:N bench/startup/run.py [RUNS=5]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.join(root, "build")
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
subprocess.run(["cmake", "--build", build, "--target", "quilmer", "bench_bare_window"], check=True,
               stdout=subprocess.DEVNULL)
commands = {
    # Both windows the same size (the app would otherwise open at a size for the screen).
    "app": [os.path.join(build, "quilmer"), "--catalogue-url", "http://127.0.0.1:9", "-qwindowgeometry", "420x780"],
    "bare window": [os.path.join(build, "bench", "bench_bare_window"), "-qwindowgeometry", "420x780"],
}


def first_frame(cmd, home):
    env = dict(os.environ, HOME=home, QUILMER_EXIT_AFTER_FIRST_FRAME="1", QUILMER_AUDIO_OUTPUT="null")
    start = time.monotonic()
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=60).stdout
    stamp = [l for l in out.splitlines() if l.startswith("first-frame-monotonic")]
    return (float(stamp[0].split()[1]) - start) * 1000 if stamp else float("nan")


def resident_after(cmd, home, seconds=5):
    env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    with open(f"/proc/{proc.pid}/status") as status:
        rss = next(int(l.split()[1]) for l in status if l.startswith("VmRSS"))
    proc.terminate()
    proc.wait(timeout=15)
    return rss / 1024


frames = {name: [] for name in commands}
memory = {name: [] for name in commands}
with tempfile.TemporaryDirectory() as home:
    for _ in range(runs):
        for name, cmd in commands.items():
            frames[name].append(first_frame(cmd, home))
            memory[name].append(resident_after(cmd, home))

app_ms, bare_ms = statistics.median(frames["app"]), statistics.median(frames["bare window"])
app_mb, bare_mb = statistics.median(memory["app"]), statistics.median(memory["bare window"])
print(f"runs: {runs} each, medians")
print(f"time to first frame: app {app_ms:.0f} ms, bare window {bare_ms:.0f} ms, ratio {app_ms / bare_ms:.2f}")
print(f"resident memory after 5 s: app {app_mb:.1f} MiB, bare window {bare_mb:.1f} MiB, ratio {app_mb / bare_mb:.2f}")
