#!/usr/bin/python3
"""Playing on with the window closed: with the setting on and a tray on the desktop,
closing the window hides it while playback goes on; the tray's icon, the desktop's
media controls and a second start bring it back, the tray's menu plays, pauses and quits (the session
saved), and a video hidden with the window goes on too. Without a tray closing still
quits; Ctrl+Q quits, the setting on or off.

Run all:  /usr/bin/python3 tests/e2e/test_tray.py
"""

import json
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer, video_mp4  # noqa: E402
from harness import E2EError, Session, binary_path, run_scenarios  # noqa: E402
from harness.base import PYTHON  # noqa: E402
from steps import entry, nav, open_audio_tab, open_video_tab, player_ready, playerctl  # noqa: E402
# A catalogue of two minute-long recordings, so playback goes on throughout.
from test_listening import RECORDING, session_path  # noqa: E402
from test_listening import make_session as recordings_session  # noqa: E402

TRAY_HOST = os.path.join(HERE, "harness", "tray_host.py")
VIDEO = "测试画面"


def start_tray(s):
    log = s.start_helper([PYTHON, TRAY_HOST], "tray")
    s.wait_until(lambda: "ready" in open(log).read(), 10, "the tray to hold its bus name")
    return log


def registered_item(s, log, timeout=10):
    """The bus name of the item that registered with the tray."""
    def item():
        m = re.search(r"^item (\S+) (\S+)$", open(log).read(), re.M)
        return m and m.group(1)
    return s.wait_until(item, timeout, "the app's icon to register with the tray")


def gdbus(s, *args):
    done = subprocess.run(["gdbus", "call", "--session", *args], env=s.env, capture_output=True, text=True, timeout=10)
    if done.returncode != 0:
        raise E2EError(f"gdbus {' '.join(args)}: {done.stderr.strip()}")
    return done.stdout


def menu_entries(s, item):
    """The tray menu's entries as {label: (id, enabled)}, read as a tray reads them."""
    layout = gdbus(s, "--dest", item, "--object-path", "/MenuBar", "--method",
                   "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]")
    entries = {}
    for m in re.finditer(r"\((\d+), \{([^}]*)\}", layout):
        label = re.search(r"'label': <'([^']*)'>", m.group(2))
        if label:
            entries[label.group(1)] = (int(m.group(1)), "'enabled': <true>" in m.group(2))
    return entries


def click_menu(s, item, label):
    entries = s.wait_until(lambda: label in menu_entries(s, item) and menu_entries(s, item), 5,
                           f"the tray menu to offer {label}")
    entry_id, enabled = entries[label]
    if not enabled:
        raise E2EError(f"the tray menu's {label} cannot be chosen: {entries}")
    gdbus(s, "--dest", item, "--object-path", "/MenuBar", "--method", "com.canonical.dbusmenu.Event",
          str(entry_id), "clicked", "<int32 0>", "0")


def window_shown(s):
    return s.window_geometry() is not None


def turn_on_keep_playing(s):
    nav(s, "我的")
    s.click_found("设置", role="push button")
    switch = s.find("关闭窗口后继续播放", timeout=5)
    if s.checked(switch):
        raise E2EError("the setting is on before it was turned on")
    s.click(switch)
    s.wait_until(lambda: s.checked(switch), 5, "the switch to turn on")
    return switch


def close_dialog(s):
    s.click_found("Close", role="push button")
    s.gone("关闭窗口后继续播放", timeout=5)


def play_the_long_recording(s):
    s.click(open_audio_tab(s, RECORDING))
    s.wait_until(lambda: playerctl("status") == "Playing", 20, "the recording to play")


def session_written_since(s, moment):
    path = session_path(s.home)
    return os.path.exists(path) and os.path.getmtime(path) >= moment


def closed_window_keeps_playing_in_the_tray(s):
    s.find("导航", role="page tab list", timeout=15)
    tray = start_tray(s)  # a tray that comes after the app
    turn_on_keep_playing(s)
    item = registered_item(s, tray)
    s.find(lambda n: (n or "").startswith("关闭窗口后，声音继续播放"), role="label", timeout=5)
    s.screenshot("e2e-tray-setting")
    close_dialog(s)
    play_the_long_recording(s)

    s.ask_to_close()
    s.wait_until(lambda: not window_shown(s), 10, "the window to hide")
    time.sleep(2)
    s._check_app_alive()
    if playerctl("status") != "Playing":
        raise E2EError(f"with the window closed the media controls say {playerctl('status')!r}")
    if "暂停" not in menu_entries(s, item):
        raise E2EError(f"the tray menu while playing: {menu_entries(s, item)}")

    # The desktop's media controls bring the window back (MPRIS Raise); closed again.
    gdbus(s, "--dest", "org.mpris.MediaPlayer2.quilmer", "--object-path", "/org/mpris/MediaPlayer2",
          "--method", "org.mpris.MediaPlayer2.Raise")
    s.wait_until(lambda: window_shown(s), 10, "the media controls to show the window")
    s.find("暂停", role="push button", timeout=10)  # the now-playing page, as it was left
    s.ask_to_close()
    s.wait_until(lambda: not window_shown(s), 10, "the window to hide again")

    # So does a second start (a click in the launcher), which then ends.
    second = subprocess.run([binary_path()], env=s.env, capture_output=True, text=True, timeout=30)
    if second.returncode != 0:
        raise E2EError(f"the second start ended with {second.returncode}: {second.stderr}")
    s.wait_until(lambda: window_shown(s), 10, "a second start to show the window")
    s.ask_to_close()
    s.wait_until(lambda: not window_shown(s), 10, "the window to hide after the second start")

    # The tray's menu pauses and plays; a click on the icon shows the window.
    click_menu(s, item, "暂停")
    s.wait_until(lambda: playerctl("status") == "Paused", 10, "the tray's pause")
    click_menu(s, item, "播放")
    s.wait_until(lambda: playerctl("status") == "Playing", 10, "the tray's play")
    click_menu(s, item, "下一首")
    s.wait_until(lambda: playerctl("metadata", "xesam:title") == "下一篇", 10, "the tray's next")
    gdbus(s, "--dest", item, "--object-path", "/StatusNotifierItem", "--method",
          "org.kde.StatusNotifierItem.Activate", "0", "0")
    s.wait_until(lambda: window_shown(s), 10, "the tray's icon to show the window")
    s.ask_to_close()
    s.wait_until(lambda: not window_shown(s), 10, "the window to hide once more")

    # Quitting from the tray saves the session: the entry playing, where it was.
    before = time.time() - 1
    click_menu(s, item, "退出")
    code = s.wait_exit(15)
    if code != 0:
        raise E2EError(f"quitting from the tray ended with {code}")
    if not session_written_since(s, before):
        raise E2EError("quitting from the tray did not write the session")
    with open(session_path(s.home), encoding="utf-8") as f:
        session = json.load(f)
    if not session.get("entry") or session.get("positionMs", 0) <= 0:
        raise E2EError(f"the session saved at quit has no entry or position: {session}")

    # The next start puts the icon in the tray at once; Ctrl+Q quits although the
    # window would hide on closing.
    s.launch()
    s._attach()
    s.wait_until(lambda: len(re.findall(r"^item ", open(tray).read(), re.M)) == 2, 15,
                 "the next start's icon to register with the tray")
    s.key("ctrl+q")
    code = s.wait_exit(15)
    if code != 0:
        raise E2EError(f"Ctrl+Q with the tray there ended the app with {code}")


def without_a_tray_closing_quits_and_ctrl_q_always_does(s):
    s.find("导航", role="page tab list", timeout=15)
    turn_on_keep_playing(s)
    # No tray on this desktop: the setting says closing still quits, and it does.
    s.find("桌面没有托盘，关闭窗口仍会退出应用。", role="label", timeout=5)
    s.screenshot("e2e-tray-setting-without-a-tray")
    close_dialog(s)
    code = s.close_window()
    if code != 0:
        raise E2EError(f"closing the window without a tray ended with {code}")

    # Ctrl+Q quits while playing, from the now-playing page, saving the session.
    s.launch()
    s._attach()
    play_the_long_recording(s)
    s.find("暂停", role="push button", timeout=10)
    before = time.time() - 1
    s.key("ctrl+q")
    code = s.wait_exit(15)
    if code != 0:
        raise E2EError(f"Ctrl+Q ended the app with {code}")
    if not session_written_since(s, before):
        raise E2EError("Ctrl+Q did not write the session")
    s.launch()
    s._attach()
    s.find("迷你播放器", timeout=20)
    s.find(RECORDING, role="label", timeout=10)


def a_video_plays_on_with_the_window_closed(s):
    """mpv draws a video only when the window does: hidden, the video still goes on."""
    s.find("导航", role="page tab list", timeout=15)
    tray = start_tray(s)
    turn_on_keep_playing(s)
    registered_item(s, tray)
    close_dialog(s)
    open_video_tab(s)
    s.click(entry(s, VIDEO, timeout=15))
    player_ready(s)
    if playerctl("status") != "Playing":
        s.click(s.find("播放", role="push button", timeout=5))
    s.wait_until(lambda: playerctl("status") == "Playing", 20, "the video to play")
    s.ask_to_close()
    s.wait_until(lambda: not window_shown(s), 10, "the window to hide")
    at = float(playerctl("position") or 0)
    time.sleep(3)
    later = float(playerctl("position") or 0)
    if playerctl("status") != "Playing" or later < at + 2:
        raise E2EError(f"with the window hidden the video went from {at} s to {later} s ({playerctl('status')})")


def make_session(name):
    if name != a_video_plays_on_with_the_window_closed.__name__:
        return recordings_session(name)
    server = CatalogueServer().__enter__()
    server.file("/v.mp4", video_mp4(60), kind="video/mp4")
    server.catalogue("video", [{"id": 1, "title": VIDEO, "speaker": "乙", "year": "2021", "url": f"{server.url}/v.mp4"}])
    server.catalogue("audio", [])
    server.catalogue("live", [])
    return Session(binary_path(), server.url, name=name, size=(800, 780))


if __name__ == "__main__":
    run_scenarios([closed_window_keeps_playing_in_the_tray, without_a_tray_closing_quits_and_ctrl_q_always_does,
                   a_video_plays_on_with_the_window_closed], make_session=make_session, timeout=150)
