#!/usr/bin/python3
"""Memory while playing a long recording: the resident memory of the app's audio
handler (`bench_audio`) playing an hour-long 128 kbit/s MP3 (57 MB, made once with
ffmpeg into the build folder) over loopback, against the `mpv` command playing the
same address with its own settings, in the same run (medians of RUNS runs each,
interleaved), read after SECONDS of playback. BENCH_AUDIO_BEFORE=path adds another
tree's `bench_audio` (say, before a change) to the same run.

    bench/memory/long_recording.py [RUNS=3] [SECONDS=20]
"""
import os
import shutil
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import BUILD, arguments, before_program, bench_program, build  # noqa: E402
from generated_media import generated  # noqa: E402
from resident import resident_after  # noqa: E402

runs, seconds = arguments(3, 20)
port = 18695
build("bench_audio")

recording = generated("one-hour-128k.mp3", ["-f", "lavfi", "-i", "sine=frequency=220:duration=3600", "-b:a", "128k"])

# No session bus: the media controls stay off on both sides.
env = dict(os.environ, QUILMER_AUDIO_OUTPUT="null", DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent")
with demo_catalogue(port) as base:
    shutil.copy(recording, os.path.join(BUILD, f"demo-{port}", "www", "media", "one-hour.mp3"))
    url = base + "/media/one-hour.mp3"
    players = {
        "app": [bench_program("bench_audio"), url],
        "mpv": ["mpv", "--no-config", "--no-video", "--ao=null", "--cache=yes", "--really-quiet", url],
    }
    before = before_program("bench_audio")
    if before:
        players = {"before": [before, url], **players}
    kib = {who: [] for who in players}
    for _ in range(runs):
        for who, cmd in players.items():
            kib[who].append(resident_after(cmd, env, seconds))

mib = {who: statistics.median(values) / 1024 for who, values in kib.items()}
print(f"runs: {runs} each, medians, after {seconds} s of an hour-long 128 kbit/s MP3")
for who in kib:
    print(f"{who}: {mib[who]:.1f} MiB, ratio to the mpv command {mib[who] / mib['mpv']:.2f}")
