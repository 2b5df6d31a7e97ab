#!/usr/bin/python3
"""The listener's own queue, favourites and bookmarks, through the real window: "下一首播放"
on C while A plays makes C follow A, then what followed A before (C stays queued where
it was too: a tap queues the whole list); "添加到播放队列" appends (a video's sound too);
a row moved by Ctrl+Up, or dragged by its handle, changes what the desktop's next plays. A favourite stays in "收藏" and plays once the catalogue has dropped it. A
bookmark at 0:42 with a note holding markup and a newline shows the note as typed, a
tap goes back to 0:42, its copy holds "#t=42", and the export lists it. The keys: the
list of them, refresh, and the now-playing page's.

Run all:  /usr/bin/python3 tests/e2e/test_queue_marks.py
"""

import glob
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from catalogue_server import CatalogueServer, tone_mp3, video_mp4  # noqa: E402
from harness import E2EError, Session, binary_path, run_scenarios  # noqa: E402
from steps import (choose_in_row_menu, close_now_playing, entry, leave_player_page, nav, open_audio_tab,  # noqa: E402
                   open_video_tab, page_faded_in, player_ready, playerctl, shown_position)

A, B, C, D = "第一篇讲道", "第二篇讲道", "第三篇讲道", "第四篇讲道"
VIDEO = "一段讲道录像"
NOTE_LINES = ("看<b>这里</b>", "第二行")
LENGTH_S = 120


def title():
    return playerctl("metadata", "title")


def position():
    text = playerctl("position")
    return float(text) if text else -1.0


def play_row(s, name):
    s.click(entry(s, name, timeout=15))
    s.wait_until(lambda: title() == name and playerctl("status") == "Playing", 20, f"{name} to play")


def row_menu(s, name, choice):
    choose_in_row_menu(s, entry(s, name, timeout=10), choice)


def next_is(s, name):
    playerctl("next")
    s.wait_until(lambda: title() == name, 15, f"next to play {name} (plays {title()!r})")


def queue_edits_drive_what_plays_next(s):
    open_audio_tab(s, A)
    play_row(s, A)
    close_now_playing(s)
    row_menu(s, C, "下一首播放")
    # A video's sound goes to the end of the queue.
    open_video_tab(s)
    row_menu(s, VIDEO, "添加到播放队列")
    open_audio_tab(s, A)
    next_is(s, C)
    next_is(s, B)
    next_is(s, C)
    next_is(s, D)
    next_is(s, VIDEO)

    # The queue view: the video's sound, now last, moved up twice by the keyboard
    # (A, C, B, the video, C, D): what the desktop's next plays follows.
    s.click(s.find(VIDEO, role="label", scope=s.find("迷你播放器", timeout=10)))
    page_faded_in()
    s.click(s.find("播放队列", role="push button", timeout=10))
    queue = s.find("播放队列", role="list", timeout=10)
    s.find(lambda n: (n or "").startswith(VIDEO), role="list item", scope=queue, timeout=10)
    # The second before the view has shown the first: it moves the row on from there.
    s.key("ctrl+Up", settle=0)
    s.key("ctrl+Up", settle=0)
    # Told as it happens (a screen reader hears the notice).
    s.find(lambda n: "已移到第 5 位" in (n or ""), timeout=5)
    s.screenshot("e2e-queue-moved")
    s.key("Escape")
    next_is(s, C)
    next_is(s, D)


def a_row_dragged_by_its_handle(s):
    """The queue's last row dragged up two places by its handle: the drawer stays, and
    the desktop's next follows the new order (A, D, B, C)."""
    import time
    open_audio_tab(s, A)
    play_row(s, A)
    page_faded_in()
    s.click(s.find("播放队列", role="push button", timeout=10))
    queue = s.find("播放队列", role="list", timeout=10)
    row = s.find(lambda n: (n or "").startswith(D), role="list item", scope=queue, timeout=10)
    page_faded_in()  # the drawer slides in
    x, y, _, height = s._extents(row)
    handle_x, handle_y = x + 28, y + height // 2
    s.point(handle_x, handle_y)
    s._mouse(handle_x, handle_y, "b1p")
    for step in range(1, 21):
        time.sleep(0.02)
        s.point(handle_x, handle_y - 2 * height * step / 20)
    time.sleep(0.2)
    s._mouse(handle_x, handle_y - 2 * height, "b1r")
    s.find("播放队列", role="list", timeout=5)  # the drag did not close the drawer
    s.key("Escape")
    next_is(s, D)
    next_is(s, B)
    next_is(s, C)


def a_favourite_outlives_the_catalogue(s):
    open_audio_tab(s, A)
    row_menu(s, A, "收藏")
    s.right_click(entry(s, A))
    s.find("取消收藏", role="menu item", timeout=5)
    s.key("Escape")
    s.gone("取消收藏", role="menu item", timeout=5)

    server = SERVERS[s.name]
    server.catalogue("audio", [{"id": 2, "title": B, "speaker": "甲", "year": "2021", "url": f"{server.url}/b.mp3"}])
    code = s.restart()
    if code != 0:
        raise E2EError(f"the first run ended with {code}")
    nav(s, "我的")
    tabs = s.find("我的", role="page tab list")
    s.click(s.find("收藏", scope=tabs))
    favourites = s.find("收藏", role="list", timeout=10)
    row = s.find(lambda n: (n or "").startswith(A), role="list item", scope=favourites, timeout=10)
    s.screenshot("e2e-favourites")
    s.click(row)
    s.wait_until(lambda: title() == A and playerctl("status") == "Playing", 20, "A to play from 收藏")


def note_field(s):
    """The bookmark's note field, once it has the keyboard (the editor opens with a
    short transition)."""
    import pyatspi
    field = s.find("书签备注", role="text", timeout=5)
    s.wait_until(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), 5, "the note field to take the keyboard")
    return field


def clipboard(s):
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True, timeout=10,
                          env={**os.environ, "DISPLAY": s.display})
    return done.stdout


def a_bookmark_with_a_note(s):
    open_audio_tab(s, A)
    play_row(s, A)
    playerctl("position", "42.4")
    s.wait_until(lambda: 42 <= position() < 43, 10, "the seek to 0:42")
    playerctl("pause")
    s.wait_until(lambda: playerctl("status") == "Paused", 10, "the pause")
    s.click(s.find("添加书签", role="push button", timeout=10))
    note_field(s)
    s.type(NOTE_LINES[0])
    s.key("shift+Return")
    s.type(NOTE_LINES[1])
    s.key("Return")
    s.gone("书签备注", role="text", timeout=5)
    note = "\n".join(NOTE_LINES)
    bookmark = s.find(lambda n: (n or "").startswith("书签 0:42") and note in n, role="list item", timeout=10)
    s.screenshot("e2e-bookmark-note")

    playerctl("position", "5")
    s.wait_until(lambda: position() < 10, 10, "the seek away")
    s.click(bookmark)
    s.wait_until(lambda: 41.5 <= position() < 44, 10, "the bookmark's tap to seek back to 0:42")
    s.click(s.find("复制", role="push button", scope=bookmark, timeout=5))
    try:
        s.wait_until(lambda: "#t=42" in clipboard(s), 5, "the copy to hold the address at 0:42")
    except E2EError as e:
        raise E2EError(f"{e}; the clipboard holds {clipboard(s)!r}") from None
    copied = clipboard(s)
    if A not in copied or "看<b>这里</b> 第二行" not in copied:
        raise E2EError(f"the copied text is {copied!r}")

    # A video's bookmark, without a note (Escape keeps it so).
    close_now_playing(s)
    open_video_tab(s)
    s.click(entry(s, VIDEO, timeout=15))
    player_ready(s)
    for _ in range(3):
        s.key("Right")  # 10 s each
    s.wait_until(lambda: shown_position(s) >= 30, 10, "the video's seek to 0:30")
    s.key("b")
    note_field(s)
    s.key("Escape")
    s.find(lambda n: (n or "").startswith("书签 0:3"), role="list item", timeout=10)
    s.click(s.find("播放", role="push button", timeout=5))  # on from 0:30, so the place kept is past it
    s.wait_until(lambda: shown_position(s) >= 40, 20, "the video to play on")
    leave_player_page(s)
    page_faded_in()

    # Every bookmark, grouped by its item: the video's opens its page at its moment.
    nav(s, "我的")
    tabs = s.find("我的", role="page tab list")
    s.click(s.find("书签", scope=tabs))
    listed = s.find("书签", role="list", timeout=10)
    s.find(lambda n: (n or "").startswith(A + "，书签 0:42"), role="list item", scope=listed, timeout=10)
    s.screenshot("e2e-bookmarks-in-mine")
    s.click(s.find(lambda n: (n or "").startswith(VIDEO + "，书签 0:3"), role="list item", scope=listed, timeout=10))
    player_ready(s)
    s.wait_until(lambda: 29 <= shown_position(s) <= 33, 10, "the video to open at its bookmark")
    if s.find_all("从头播放", role="push button"):
        raise E2EError("a video opened at a bookmark offers to start from the beginning")
    leave_player_page(s)
    page_faded_in()

    # Exported where the listener chooses.
    s.click(s.find("导出全部书签", role="push button", timeout=5))
    # Offered in the documents folder; the listener names the file.
    target = os.path.join(s.home, "Documents", "导出的书签.md")
    s.click(s.find(lambda n: True, role="text", timeout=10))
    s.key("ctrl+a")
    s.type("导出的书签.md")
    s.click(s.find(lambda n: (n or "").lower() in ("save", "open", "保存", "打开"), role="push button", timeout=5))
    s.wait_until(lambda: os.path.exists(target), 10, "the export file to be written")
    with open(target, encoding="utf-8") as f:
        exported = f.read()
    if A not in exported or "#t=42" not in exported or "这里" not in exported:
        raise E2EError(f"the export reads {exported!r}")


def keys_for_everything(s):
    """F1 lists the keys; F5 and Ctrl+R refresh the list shown; on the now-playing page
    N and P step through the queue, M mutes, - turns the volume down, L switches the
    levelling on and off."""
    open_audio_tab(s, A)
    s.key("F1")
    s.find("键盘快捷键", role="list", timeout=5)
    s.screenshot("e2e-keys-help")
    s.key("Escape")
    s.gone("键盘快捷键", role="list", timeout=5)

    server = SERVERS[s.name]
    asked = lambda: sum(1 for r in server.requests if "Message.Audio.List" in r)
    before = asked()
    s.key("F5")
    s.wait_until(lambda: asked() == before + 1, 10, "F5 to download the audio list again")
    entry(s, A, timeout=10)
    s.key("ctrl+r")
    s.wait_until(lambda: asked() == before + 2, 10, "Ctrl+R to download it again")

    play_row(s, A)
    page_faded_in()
    s.key("n")
    s.wait_until(lambda: title() == B, 10, "N to play the next entry")
    s.key("p")
    s.wait_until(lambda: title() == A, 10, "P to go back to the entry before")
    volume = float(playerctl("volume") or 0)
    s.key("minus")
    s.wait_until(lambda: float(playerctl("volume") or 0) < volume, 5, "- to turn the volume down")
    s.key("m")
    s.find("取消静音", role="push button", timeout=5)
    s.key("m")
    s.find("静音", role="push button", timeout=5)
    s.key("l")
    s.wait_until(lambda: s.checked(s.find("音量均衡")), 5, "L to switch the levelling on")
    s.key("l")
    s.wait_until(lambda: not s.checked(s.find("音量均衡")), 5, "L to switch it off again")


SERVERS = {}


def make_session(name):
    server = CatalogueServer().__enter__()
    tone = tone_mp3(LENGTH_S)
    rows = []
    for number, (letter, name_) in enumerate(zip("abcd", (A, B, C, D)), start=1):
        server.file(f"/{letter}.mp3", tone, kind="audio/mpeg")
        rows.append({"id": number, "title": name_, "speaker": "甲", "year": "2021", "url": f"{server.url}/{letter}.mp3"})
    server.catalogue("audio", rows)
    server.catalogue("live", [])
    if name in (queue_edits_drive_what_plays_next.__name__, a_bookmark_with_a_note.__name__):
        server.file("/v.mp4", video_mp4(90), kind="video/mp4")
        # The same id as A: the queue must not take one for the other.
        server.catalogue("video", [{"id": 1, "title": VIDEO, "speaker": "乙", "year": "2021", "url": f"{server.url}/v.mp4"}])
    else:
        server.catalogue("video", [])
    SERVERS[name] = server
    return Session(binary_path(), server.url, name=name, size=(800, 780))


if __name__ == "__main__":
    run_scenarios([queue_edits_drive_what_plays_next, a_row_dragged_by_its_handle, a_favourite_outlives_the_catalogue,
                   a_bookmark_with_a_note, keys_for_everything],
                  make_session=make_session, timeout=240)
