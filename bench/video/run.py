#!/usr/bin/python3
"""Video benchmark: time to the first picture and CPU per second of playback, of
the app's video player against the `mpv` command with the same options, on the
same addresses of the demo catalogue (a 10 s MP4 and the live HLS stream), in
the same run (medians of RUNS runs each, interleaved).

    DISPLAY=:N bench/video/run.py [RUNS=5] [WIDTHxHEIGHT=420x236]

First picture: ours from the player's creation (mpv created and started, the
render context attached, the item opened) to its first picture drawn in the Qt
Quick window; mpv's from its process start to its "first video frame shown".
Ours draws both ways: through its own framebuffer, as a page's player box does
("app"), and straight into the window, as the player filling the screen does
("app-underlay"); and in the player page's place, a box of that size in a taller
window between opaque bands, under the window as the settled page draws it
("page") and through the framebuffer as during a fade ("page-fbo"); in a native window
of its own once the first picture is out, as the settled page and full screen draw it
with nothing over it ("app-own", "page-own"). `BENCH_VIDEO_BEFORE=path` adds another tree's `bench_video`
("before"), for before/after figures.

CPU: user+system time of the whole process over 10 s of playback, from 1 s after
the first picture, per second of playback. Both draw with OpenGL into a window
of the size given, decode in software and send the sound to mpv's null output.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from against_mpv import compare, demo_catalogue, mpv_marker  # noqa: E402
from bench_tree import arguments, before_program, bench_program, build  # noqa: E402

runs, size = arguments(5, "420x236")
build("bench_video")


def app(drawing, binary=bench_program("bench_video")):
    def command(url):
        return [binary, url, size, drawing], \
            lambda line: float(line.split()[1]) if line.startswith("first-frame-ms") else None
    return command


def mpv(url):
    return ["mpv", "--no-config", "--ytdl=no", "--load-scripts=no", "--osc=no", "--msg-time", "--msg-level=cplayer=v",
            "--vo=gpu", "--gpu-context=x11egl", "--hwdec=no", "--ao=null", f"--geometry={size}", "--loop-file=inf",
            "--keep-open=yes", url], mpv_marker("first video frame after restart shown")


players = {"app": app("framebuffer"), "app-underlay": app("underlay"), "app-own": app("own"), "page": app("page"),
           "page-fbo": app("page-framebuffer"), "page-own": app("page-own")}
before = before_program("bench_video")
if before:
    players["before"] = app("framebuffer", before)
players["mpv"] = mpv
with demo_catalogue(18692) as base:
    compare(runs, {"mp4": base + "/media/video/11.mp4", "live": base + "/live/stream.m3u8"},
            players, dict(os.environ, QUILMER_AUDIO_OUTPUT="null"))
