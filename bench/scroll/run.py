#!/usr/bin/python3
"""Scrolling benchmark: the audio list (ROWS recordings, one column at 420 px) and the
video grid (TILES videos, three columns at 1280 px, thumbnails served over loopback),
as the app shows them and as a bare Qt Quick ListView/GridView with plain Text
delegates and plain Images over the same model, in the same run, interleaved. Each
run makes two passes (the second with the pictures cached); each pass flicks 20,000 px
down and up in 8 s, then runs over the whole view and back in 16 s. Medians over RUNS.
BENCH_SCROLL_BEFORE=path adds another tree's `bench_scroll` (say, before a change),
showing the app's views, interleaved with these; its p95 is set beside this tree's.

    DISPLAY=:N bench/scroll/run.py [RUNS=3] [ROWS=100000] [TILES=2000] [VIEWS=audio,video]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import catalogue_home  # noqa: E402
from bench_tree import BUILD, arguments, before_program, bench_program, build  # noqa: E402

runs, rows, tiles, views = arguments(3, 100000, 2000, "audio,video")
views = views.split(",")
build("quilmer", "bench_scroll")
BEFORE = before_program("bench_scroll")


def thumbnail():
    """A 480x270 JPEG, as the catalogue's thumbnails are."""
    return subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=480x270:rate=1",
                           "-frames:v", "1", "-f", "image2pipe", "-c:v", "mjpeg", "-"],
                          check=True, capture_output=True).stdout


def run(home, view, variant):
    # Each run starts without cached pictures: its first pass fetches them.
    shutil.rmtree(os.path.join(home, ".cache"), ignore_errors=True)
    env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
    program = BEFORE if variant == "before" else bench_program("bench_scroll")
    out = subprocess.run([program, view, "app" if variant == "before" else variant], env=env,
                         capture_output=True, text=True, timeout=300).stdout
    found = {}
    for line in out.splitlines():
        if not line.startswith("pass "):
            continue
        head, _, figures = line.partition(": ")
        values = figures.split()
        found[head] = {values[i]: float(values[i + 1]) for i in range(0, len(values), 2)}
    return found


variants = ("before", "app", "bare") if BEFORE else ("app", "bare")
picture = thumbnail()
results = {}
with catalogue_home.CatalogueServer() as pictures, tempfile.TemporaryDirectory() as home:
    for i in range(1, rows + 1):
        pictures.file(f"/img/audio/{i}.jpg", picture, kind="image/jpeg")
    for i in range(1, tiles + 1):
        pictures.file(f"/img/video/{i}.jpg", picture, kind="image/jpeg")
    catalogue_home.store(os.path.join(BUILD, "quilmer"), home, {"audio": rows, "video": tiles, "live": 1},
                         pictures=pictures.url)
    # A third of the rows and tiles in progress: their progress bars and times left drawn.
    catalogue_home.give_places(home, {"audio": rows, "video": tiles})
    for _ in range(runs):
        for view in views:
            for variant in variants:
                for phase, figures in run(home, view, variant).items():
                    for name, value in figures.items():
                        results.setdefault((view, phase, variant, name), []).append(value)


def med(view, phase, variant, name):
    values = results.get((view, phase, variant, name), [])
    return statistics.median(values) if values else float("nan")


print(f"runs: {runs}, medians; audio list {rows:,} rows at 420 px, video grid {tiles:,} tiles at 1280 px")
print("view  | phase | frames app/bare | of them under 8 ms app/bare | p95 ms app / bare (ratio) | "
      "time-weighted p95 ms app / bare (ratio) | longest frame ms app / bare | frames > 50 ms app | "
      "longest stall ms app / bare")
for view in views:
    for phase in sorted({k[1] for k in results if k[0] == view}):
        a95, b95 = med(view, phase, "app", "p95"), med(view, phase, "bare", "p95")
        at95, bt95 = med(view, phase, "app", "tp95"), med(view, phase, "bare", "tp95")
        print(f"{view} | {phase} | {med(view, phase, 'app', 'frames'):.0f}/{med(view, phase, 'bare', 'frames'):.0f} | "
              f"{med(view, phase, 'app', 'short'):.0f}/{med(view, phase, 'bare', 'short'):.0f} | "
              f"{a95:.1f} / {b95:.1f} ({a95 / b95:.2f}) | "
              f"{at95:.1f} / {bt95:.1f} ({at95 / bt95:.2f}) | "
              f"{med(view, phase, 'app', 'max'):.1f} / {med(view, phase, 'bare', 'max'):.1f} | "
              f"{med(view, phase, 'app', 'over50'):.0f} | "
              f"{med(view, phase, 'app', 'stall'):.1f} / {med(view, phase, 'bare', 'stall'):.1f}")
if "before" in variants:
    print("this tree against the tree before (p95 ms; time-weighted p95 ms):")
    for view in views:
        for phase in sorted({k[1] for k in results if k[0] == view}):
            a95, w95 = med(view, phase, "app", "p95"), med(view, phase, "before", "p95")
            at95, wt95 = med(view, phase, "app", "tp95"), med(view, phase, "before", "tp95")
            print(f"{view} | {phase} | {a95:.1f} / {w95:.1f} ({a95 / w95:.2f}) | "
                  f"{at95:.1f} / {wt95:.1f} ({at95 / wt95:.2f})")
