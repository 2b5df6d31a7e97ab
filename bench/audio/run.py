#!/usr/bin/python3
"""Audio benchmark: tap-to-sound and CPU per second of playback, of the app's audio
handler against the `mpv` command with the same options, on recordings of the demo
catalogue (MP3 and Opus), in the same run (medians of RUNS runs each, interleaved).
BENCH_AUDIO_BEFORE=path adds another tree's `bench_audio` (say, before a change),
run in the same runs.

    bench/audio/run.py [RUNS=5]

Tap-to-sound, the same moment on both sides: the start of the audio output. Ours
from setNewPlaylist to the player playing and ready (mpv's core running, which it
is from its "starting audio playback"; the audio service already started, as it is
in the app); mpv's from its process start to "starting audio playback". Ours is also
given to the first position past zero, which mpv reports only some tens of
milliseconds into the playing. CPU: user+system time of the whole process over 8 s
of playback (the recordings last 11 s), per second. Both decode only the sound and
send it to mpv's null output.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import compare, demo_catalogue, mpv_marker  # noqa: E402
from bench_tree import arguments, before_program, bench_program, build  # noqa: E402

runs, = arguments(5)
build("bench_audio")
BEFORE = before_program("bench_audio")


def program(path, mark):
    def run(url):
        return [path, url], lambda line: float(line.split()[1]) if line.startswith(mark + " ") else None
    return run


def mpv(url):
    return ["mpv", "--no-config", "--ytdl=no", "--load-scripts=no", "--msg-time", "--msg-level=cplayer=v",
            "--no-video", "--ao=null", "--cache=yes", "--network-timeout=20", "--keep-open=yes", url], \
        mpv_marker("starting audio playback")


players = {"app": program(bench_program("bench_audio"), "first-output-ms"),
           "app, first position": program(bench_program("bench_audio"), "first-position-ms")}
if BEFORE:
    players["before"] = program(BEFORE, "first-output-ms")
    players["before, first position"] = program(BEFORE, "first-position-ms")
players["mpv"] = mpv  # the reference: last

# No session bus: the media controls stay off on both sides.
env = dict(os.environ, QUILMER_AUDIO_OUTPUT="null", DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent")
with demo_catalogue(int(os.environ.get("BENCH_DEMO_PORT", "18692"))) as base:
    compare(runs, {"mp3": base + "/media/audio/zhou-enze/2021-02.mp3",
                   "opus": base + "/media/audio/zhou-enze/2020-01.opus"}, players, env, sample_s=8)
