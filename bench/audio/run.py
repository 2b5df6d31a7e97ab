#!/usr/bin/python3
"""Audio benchmark: tap-to-sound and CPU per second of playback, of the app's audio
handler against the `mpv` command with the same options, on recordings of the demo
catalogue (MP3 and Opus), in the same run (medians of RUNS runs each, interleaved).

    bench/audio/run.py [RUNS=5]

Tap-to-sound: ours from setNewPlaylist to the first position past zero (the audio
service already started, as it is in the app); mpv's from its process start to
"starting audio playback". CPU: user+system time of the whole process over 8 s of
playback (the recordings last 11 s), per second. Both decode only the sound and send it to mpv's null output.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import compare, demo_catalogue, mpv_marker  # noqa: E402
from bench_tree import arguments, bench_program, build  # noqa: E402

runs, = arguments(5)
build("bench_audio")


def app(url):
    return [bench_program("bench_audio"), url], \
        lambda line: float(line.split()[1]) if line.startswith("first-sound-ms") else None


def mpv(url):
    return ["mpv", "--no-config", "--ytdl=no", "--load-scripts=no", "--msg-time", "--msg-level=cplayer=v",
            "--no-video", "--ao=null", "--cache=yes", "--network-timeout=20", "--keep-open=yes", url], \
        mpv_marker("starting audio playback")


# No session bus: the media controls stay off on both sides.
env = dict(os.environ, QUILMER_AUDIO_OUTPUT="null", DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent")
with demo_catalogue(18692) as base:
    compare(runs, {"mp3": base + "/media/audio/zhou-enze/2021-02.mp3",
                   "opus": base + "/media/audio/zhou-enze/2020-01.opus"}, {"app": app, "mpv": mpv}, env, sample_s=8)
