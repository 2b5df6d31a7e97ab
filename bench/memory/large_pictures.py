#!/usr/bin/python3
"""Memory with a catalogue's large pictures: `bench_memory`'s afternoon (see run.py)
over 40 videos and 100 recordings whose pictures are all one 2000×2000 JPEG (made
once with ffmpeg into the build folder; each video's under an address of its own), resident memory at each step, medians of RUNS runs.
The demo's pictures are 200×200, so run.py cannot show what a picture's decoded
size costs. BENCH_MEMORY_BEFORE=path adds another tree's `bench_memory` (say,
before a change) to the same run, its runs interleaved with these.

    DISPLAY=:N bench/memory/large_pictures.py [RUNS=2] [SECONDS_PER_STEP=8]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import BUILD, arguments, before_program, bench_program, build  # noqa: E402
from catalogue_home import CatalogueServer, items  # noqa: E402
from generated_media import generated  # noqa: E402

runs, seconds = arguments(2, 8)
port = 18794
build("bench_memory")

picture = generated("picture-2000.jpg", ["-f", "lavfi", "-i", "testsrc=size=2000x2000", "-frames:v", "1", "-q:v", "3"])

programs = {"this tree": bench_program("bench_memory")}
before = before_program("bench_memory")
if before:
    programs = {"before": before, **programs}


def afternoon(demo, program):
    """The resident MiB at each step of one run."""
    recordings = items("audio", 100)
    for item in recordings:
        item["url"] = f"{demo}/media/audio/lin-muhua/2021-01.mp3?{item['id']}"
        item["thumbnail"] = f"{demo}/img/picture-2000.jpg"
    videos = items("video", 40)
    for item in videos:
        item["thumbnail"] = f"{demo}/img/picture-2000.jpg?{item['id']}"
    with CatalogueServer() as server, tempfile.TemporaryDirectory() as home:
        server.catalogue("live", items("live", 20))
        server.catalogue("video", videos)
        server.catalogue("audio", recordings)
        env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
        done = subprocess.run([program, server.url, str(seconds)], env=env, capture_output=True, text=True,
                              timeout=600)
    if done.returncode != 0:
        sys.exit(f"bench_memory failed: {done.stderr.strip().splitlines()[-1:]}")
    steps = {}
    for line in done.stdout.splitlines():
        if line.startswith("step "):
            step, _, kib = line[5:].rpartition(": ")
            steps[step] = int(kib) / 1024
    return steps


with demo_catalogue(port) as demo:
    shutil.copy(picture, os.path.join(BUILD, f"demo-{port}", "www", "img", "picture-2000.jpg"))
    results = {who: [] for who in programs}
    for _ in range(runs):
        for who, program in programs.items():
            results[who].append(afternoon(demo, program))

print(f"runs: {runs}, medians, {seconds} s per step, pictures of 2000×2000")
for who, afternoons in results.items():
    print(f"{who}: " + ", ".join(f"{step} {statistics.median(a[step] for a in afternoons):.1f} MiB"
                                 for step in afternoons[0]))
