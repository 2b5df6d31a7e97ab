#!/usr/bin/python3
"""Listening with the window showing: the CPU of the app (the real `quilmer`) playing
an hour-long recording of the demo catalogue, over SECONDS on each of three screens
(the now-playing page, the audio list with the mini player, the live list with the
mini player), and the frames it draws per second there; against, in the same run,
Elisa playing the same file with its window showing and a bare Qt Quick Controls
window (`bench_bare_window`) showing a label. Medians of RUNS runs, interleaved.
BENCH_QUILMER_BEFORE=path adds another tree's `quilmer` (say, before a change) to
the same runs.

Every program is held to the same two cores (`taskset`, the machine's last two by
default, or CORES, say 2,3), started afresh with a HOME of its own, and shown at
420x780 at the screen's corner on DISPLAY (Elisa keeps its minimum width). The CPU
is the process's user and system time (/proc/PID/stat), its threads and Mesa's
drawing threads included; the frames are counted from Qt's render loop timing
lines (the category qt.scenegraph.time.renderloop, on for every program). The app
plays through mpv's null audio output (QUILMER_AUDIO_OUTPUT=null), which decodes
in real time; Elisa through ALSA's null device (set in its HOME's .asoundrc), which
its VLC backend decodes into in real time too. A private session bus carries both
players' media controls, which tell when each plays; no accessibility bus is
started.

The app is driven as a person would, with the pointer (XTest) at the places its
420x780 window shows its controls: the 视频 tab, the 音频 tab, the first row, the
close button, the 直播 tab; a pixel read at each screen checks it is the one
expected.

Elisa needs `apt-get install elisa vlc-plugin-base qml-module-org-kde-qqc2desktopstyle`
(its VLC backend's decoders and outputs; the desktop style, without which its window
draws without pause); where it is missing the run goes on without it.

    DISPLAY=:N bench/listening/run.py [RUNS=3] [SECONDS=30] [CORES]
"""
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import x_pointer  # noqa: E402
from against_mpv import demo_catalogue  # noqa: E402
from bench_tree import BUILD, arguments, before_program, bench_program, build  # noqa: E402
from demo_answer import answering  # noqa: E402
from driven_program import DrivenProgram, wait_until  # noqa: E402
from generated_media import generated  # noqa: E402
from session_bus import session_bus  # noqa: E402

runs, seconds, cores = arguments(3, 30, "")
cores = cores or ",".join(str(c) for c in sorted(os.sched_getaffinity(0))[-2:])
port = 18797
SETTLE_S = 3
GEOMETRY = ["-qwindowgeometry", "420x780+0+0"]
SCREENS = ["now playing", "audio list with the mini player", "live list with the mini player"]
build("quilmer", "bench_bare_window")
recording = generated("one-hour-128k.mp3", ["-f", "lavfi", "-i", "sine=frequency=220:duration=3600", "-b:a", "128k"])


def playerctl(env, player, *args):
    done = subprocess.run(["playerctl", "-p", player, *args], env=env, capture_output=True, text=True, timeout=10)
    return done.stdout.strip()


# Where the app's 420x780 window shows what: the taps, and a pixel that tells each
# screen (the now-playing page's play button is tinted; the audio list's first row
# has a picture where the live list is blank; the mini player's stop button is dark).
# The navigation has two items in trees before 我的 and three since: these places hit
# 视频 and 直播 in both (视频 210-420 or 140-280 px, 直播 0-210 or 0-140 px).
TAPS = {"视频": (245, 755), "音频": (100, 71), "first row": (200, 174), "关闭": (24, 24), "直播": (105, 755)}


def tinted(rgb):
    return rgb[0] - rgb[1] > 20


def blank(rgb):
    return min(rgb) > 235


def dark(rgb):
    return max(rgb) < 90


CHECKS = {
    "audio list": lambda p: not blank(p(38, 185)),
    "now playing": lambda p: tinted(p(210, 457)),
    "audio list with the mini player": lambda p: not blank(p(38, 185)) and dark(p(388, 673)),
    "live list with the mini player": lambda p: blank(p(38, 185)) and dark(p(388, 673)),
}


def tap(name, then):
    x_pointer.click(*TAPS[name])
    x_pointer.away()
    time.sleep(SETTLE_S)
    if not CHECKS[then](x_pointer.pixel):
        shot = os.path.join(BUILD, "bench-listening-failed.png")
        subprocess.run(["import", "-window", "root", "-crop", "420x780+0+0", shot], check=False)
        sys.exit(f"the tap on {name} did not show the {then} (the screen as it was: {shot})")


def app_run(program, home, url, titles, env):
    """The app's CPU and frames on each screen."""
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    app = DrivenProgram([program, "--catalogue-url", url, *GEOMETRY], dict(env, HOME=home, QUILMER_AUDIO_OUTPUT="null"),
                        cores)
    try:
        database = os.path.join(home, "Documents", "live_db.db")

        def stored():
            try:
                with sqlite3.connect(database) as db:
                    return db.execute("SELECT count(*) FROM video_audio").fetchone()[0] == len(titles)
            except sqlite3.Error:
                return False
        wait_until(stored, 60, "the catalogue's download")
        time.sleep(SETTLE_S)
        x_pointer.click(*TAPS["视频"])
        time.sleep(SETTLE_S)
        tap("音频", "audio list")
        x_pointer.click(*TAPS["first row"])
        wait_until(lambda: playerctl(env, "quilmer", "status") == "Playing", 30, "the app's playing")
        if playerctl(env, "quilmer", "metadata", "xesam:title") != titles[0]:
            sys.exit("the app plays another recording than the first row's")
        time.sleep(SETTLE_S)
        if not CHECKS["now playing"](x_pointer.pixel):
            sys.exit("the tap on the first row did not open the now-playing page")
        found = {"now playing": app.sample(seconds)}
        tap("关闭", "audio list with the mini player")
        found["audio list with the mini player"] = app.sample(seconds)
        tap("直播", "live list with the mini player")
        found["live list with the mini player"] = app.sample(seconds)
        return found
    finally:
        app.stop()


def elisa_run(home, env):
    """Elisa's CPU and frames playing the recording, or None where it does not play."""
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\n")
    elisa = DrivenProgram(["elisa", *GEOMETRY, recording], dict(env, HOME=home), cores)
    try:
        deadline = time.monotonic() + 60
        while playerctl(env, "elisa", "status") != "Playing":
            if time.monotonic() > deadline or elisa.proc.poll() is not None:
                return None
            time.sleep(0.5)
        # Its first start makes its music database; that is over by then.
        time.sleep(4 * SETTLE_S)
        return elisa.sample(seconds)
    finally:
        elisa.stop()


def bare_run(env):
    bare = DrivenProgram([bench_program("bench_bare_window"), *GEOMETRY], env, cores)
    try:
        time.sleep(SETTLE_S)
        return bare.sample(seconds)
    finally:
        bare.stop()


before = before_program("quilmer")
apps = {"before": before} if before else {}
apps["this tree"] = os.path.join(BUILD, "quilmer")
have_elisa = shutil.which("elisa") is not None
if not have_elisa:
    print("Elisa is not installed: it is left out (apt-get install elisa vlc-plugin-base "
          "qml-module-org-kde-qqc2desktopstyle)")
results = {(who, screen): [] for who in apps for screen in SCREENS}
results.update({("Elisa", "playing"): [], ("bare window", "a label"): []})

bus, address = session_bus()
env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
try:
    with demo_catalogue(port) as base, tempfile.TemporaryDirectory() as homes:
        www = os.path.join(BUILD, f"demo-{port}", "www")
        shutil.copy(recording, os.path.join(www, "media", "one-hour.mp3"))
        with open(os.path.join(www, "api", "audio.json"), encoding="utf-8") as f:
            items = json.load(f)["data"]
        # The first row, the one tapped, is the hour-long recording.
        items[0]["url"] = base + "/media/one-hour.mp3"
        with answering(port, "audio", items):
            titles = [item.get("title") for item in items]
            for _ in range(runs):
                for who, program in apps.items():
                    for screen, figures in app_run(program, os.path.join(homes, who), base, titles, env).items():
                        results[who, screen].append(figures)
                if have_elisa:
                    figures = elisa_run(os.path.join(homes, "elisa"), env)
                    if figures is None:
                        print("Elisa did not play: it is left out (its VLC backend needs vlc-plugin-base)")
                        have_elisa = False
                    else:
                        results["Elisa", "playing"].append(figures)
                results["bare window", "a label"].append(bare_run(env))
finally:
    bus.terminate()
    bus.wait()


def median(who, screen):
    found = results[who, screen]
    if not found:
        return None
    return statistics.median(c for c, _ in found), statistics.median(f for _, f in found)


print(f"runs: {runs}, medians over {seconds} s on each screen, cores {cores}, an hour-long 128 kbit/s MP3")
elisa = median("Elisa", "playing")
bare = median("bare window", "a label")
print(f"bare window: CPU {bare[0] * 100:.2f} %, {bare[1]:.1f} frames/s")
if elisa:
    print(f"Elisa playing: CPU {elisa[0] * 100:.2f} %, {elisa[1]:.1f} frames/s")
for who in apps:
    for screen in SCREENS:
        cpu, fps = median(who, screen)
        line = f"{who}, {screen}: CPU {cpu * 100:.2f} %, {fps:.1f} frames/s"
        if elisa:
            line += f"; ratio to Elisa {cpu / elisa[0]:.2f}"
        line += f"; to the bare window {cpu / bare[0]:.1f}" if bare[0] > 0 else ""
        if who == "this tree" and before:
            line += f"; this tree / before {cpu / median('before', screen)[0]:.3f}"
        print(line)
