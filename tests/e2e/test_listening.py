#!/usr/bin/python3
"""Listening that carries on: a session played, set up (speed, volume, levelling) and
quit comes back paused where it was; a damaged session file starts afresh and is kept aside; a library
from a newer version of the app is left as it was, and the app plays all the same.

Run all:  /usr/bin/python3 tests/e2e/test_listening.py
"""

import hashlib
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer, tone_mp3  # noqa: E402
from harness import E2EError, Session, binary_path, run_scenarios  # noqa: E402
from steps import open_audio_tab, playerctl  # noqa: E402

# The demo's recordings last a few seconds; these last a minute, so there is a
# place 20 s in to come back to.
RECORDING = "一小时的讲道"
DAMAGED = '{"format": 1, "queue": ['


def mpris_rate():
    done = subprocess.run(
        ["dbus-send", "--session", "--print-reply=literal", "--dest=org.mpris.MediaPlayer2.quilmer",
         "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
         "string:org.mpris.MediaPlayer2.Player", "string:Rate"],
        capture_output=True, text=True, timeout=10)
    words = done.stdout.split()
    return float(words[-1]) if words else None


def position():
    text = playerctl("position")
    return float(text) if text else -1.0


def session_carries_on_after_a_restart(s):
    s.click(open_audio_tab(s, RECORDING))
    s.wait_until(lambda: playerctl("status") == "Playing", 20, "the recording to play")
    # A player drops a seek it cannot place (MPRIS: past the length); the length
    # follows the playing state once the engine has read the file's head.
    s.wait_until(lambda: playerctl("metadata", "mpris:length") not in ("", "0"), 10, "the recording's length")
    playerctl("position", "20")
    s.wait_until(lambda: position() >= 20, 10, "the seek to 20 s")

    s.click(s.find("播放速度 1x", role="push button"))
    s.click(s.find("1.5x", timeout=5))
    s.wait_until(lambda: mpris_rate() == 1.5, 10, "the speed to reach the media controls")
    playerctl("volume", "0.4")
    s.wait_until(lambda: playerctl("volume").startswith("0.4"), 10, "the volume to be set")
    s.click(s.find("音量均衡"))
    s.wait_until(lambda: s.checked(s.find("音量均衡")), 5, "the levelling to be on")
    s.screenshot("e2e-listening-controls")
    playerctl("pause")
    s.wait_until(lambda: playerctl("status") == "Paused", 10, "the pause")
    at_quit = position()

    code = s.restart()
    if code != 0:
        raise E2EError(f"the first run ended with {code}")
    s.find("迷你播放器", timeout=20)
    s.find(RECORDING, role="label", timeout=10)
    s.wait_until(lambda: playerctl("status") == "Paused", 15, "the restored entry, paused")
    try:
        s.wait_until(lambda: abs(position() - at_quit) < 1.5, 15, f"the position to read about {at_quit:.1f} s")
    except E2EError as e:
        raise E2EError(f"{e}; it reads {position()}") from None
    if not playerctl("volume").startswith("0.4"):
        raise E2EError(f"volume after the restart: {playerctl('volume')!r}")
    if mpris_rate() != 1.5:
        raise E2EError(f"rate after the restart: {mpris_rate()!r}")
    s.screenshot("e2e-listening-restored-mini-player")

    s.click(s.find("迷你播放器"))
    s.find("播放速度 1.5x", role="push button", timeout=10)
    if not s.checked(s.find("音量均衡")):
        raise E2EError("the levelling is off after the restart")
    s.screenshot("e2e-listening-restored-page")
    playerctl("play")
    s.wait_until(lambda: playerctl("status") == "Playing", 15, "play to continue")
    s.wait_until(lambda: position() > at_quit + 0.5, 15, "the position to move on from where it was")


def session_path(home):
    return os.path.join(home, ".local", "share", "Quilmer", "quilmer", "session.json")


def damaged_session_starts_afresh(s):
    path = session_path(s.home)
    open_audio_tab(s, RECORDING)  # the app is up and usable
    if s.find_all("迷你播放器"):
        raise E2EError("a damaged session put something in the mini player")
    with open(path + ".bad") as f:
        if f.read() != DAMAGED:
            raise E2EError("the kept copy is not the damaged file")


def library_path(home):
    return os.path.join(home, ".local", "share", "Quilmer", "quilmer", "library.db")


def folder_contents(folder):
    """The library's files and what each holds; SQLite's "-shm" index, remade by every
    reader, aside."""
    contents = {}
    for entry in sorted(os.listdir(folder)):
        if entry.startswith("library.db") and not entry.endswith("-shm"):
            with open(os.path.join(folder, entry), "rb") as f:
                contents[entry] = hashlib.sha256(f.read()).hexdigest()
    return contents


NEWER_LIBRARY = {}


def newer_library_is_kept(s):
    folder = os.path.dirname(library_path(s.home))
    s.find("资料库来自较新版本的 Quilmer，已原样保留；本次的收听记录只保存在内存中", timeout=20)  # said once, in the window
    s.click(open_audio_tab(s, RECORDING))
    s.wait_until(lambda: playerctl("status") == "Playing", 20, "the recording to play")
    code = s.terminate()
    if code != 0:
        raise E2EError(f"the app ended with {code}")
    if folder_contents(folder) != NEWER_LIBRARY:
        raise E2EError(f"the newer library's folder changed: {folder_contents(folder)} (was {NEWER_LIBRARY})")


def write_newer_library(home):
    path = library_path(home)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    db = sqlite3.connect(path)
    db.executescript("PRAGMA journal_mode=WAL; CREATE TABLE item(kind, id, what_a_later_app_keeps);"
                     "INSERT INTO item VALUES('audio', '1', 'x'); PRAGMA user_version=999;")
    db.close()
    NEWER_LIBRARY.update(folder_contents(os.path.dirname(path)))


def make_session(name):
    server = CatalogueServer().__enter__()
    server.file("/hour.mp3", tone_mp3(60), kind="audio/mpeg")
    server.catalogue("live", [])
    server.catalogue("video", [])
    server.catalogue("audio", [
        {"id": 1, "title": RECORDING, "speaker": "甲", "year": "2021", "url": f"{server.url}/hour.mp3"},
        {"id": 2, "title": "下一篇", "speaker": "甲", "year": "2021", "url": f"{server.url}/hour.mp3"},
    ])
    home = None
    if name == damaged_session_starts_afresh.__name__:
        home = tempfile.mkdtemp(prefix="quilmer-e2e-home-")
        os.makedirs(os.path.dirname(session_path(home)))
        with open(session_path(home), "w") as f:
            f.write(DAMAGED)
    if name == newer_library_is_kept.__name__:
        home = tempfile.mkdtemp(prefix="quilmer-e2e-home-")
        write_newer_library(home)
    return Session(binary_path(), server.url, home=home, name=name)


if __name__ == "__main__":
    run_scenarios([session_carries_on_after_a_restart, damaged_session_starts_afresh, newer_library_is_kept],
                  make_session=make_session)
