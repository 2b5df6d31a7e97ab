"""Steps the scenario files share: finding the sections, tabs and rows of the demo
catalogue, reading a player's position, the media controls from outside."""

import re
import subprocess
import time

LIVE_ROW = "现场直播（测试信号）"
FIRST_ROW = "清晨的盼望"  # the first recording of the audio list
TILE = "晨光聚会精选"  # a video of the demo catalogue
TIME = re.compile(r"^(\d+):(\d\d) / ")


def entry(s, title, timeout=10):
    """The row or tile of a catalogue entry: a list item named by its title (then its
    number and speaker)."""
    return s.find(lambda n: n == title or (n or "").startswith(title + "，"), role="list item", timeout=timeout)


def nav(s, label):
    s.click(s.find(label, scope=s.find("导航", role="page tab list")))


def playerctl(*args):
    done = subprocess.run(["playerctl", "-p", "quilmer", *args], capture_output=True, text=True, timeout=10)
    return done.stdout.strip()


def open_audio_tab(s, row=FIRST_ROW):
    nav(s, "视频")
    tabs = s.find("媒体", role="page tab list")
    s.click(s.find("音频", scope=tabs))
    s.find("音频列表", role="list")
    # On a first run the list may have loaded before the download filled its
    # table; the tab screen is made anew, and reloads, each time it is shown.
    if not s.find_all(row):
        s.click(s.find("视频", scope=tabs))
        s.click(s.find("音频", scope=tabs))
    return s.find(row, timeout=15)


def open_video_tab(s):
    nav(s, "视频")
    tabs = s.find("媒体", role="page tab list")
    # A first run may have listed the table before the download filled it.
    s.click(s.find("音频", scope=tabs))
    s.click(s.find("视频", scope=tabs))


def position_seconds(s):
    for text in s.texts():
        m = TIME.match(text)
        if m:
            return int(m.group(1)) * 60 + int(m.group(2))
    return None


_pointer_rest = [0]


def show_controls(s):
    """The controls hide while playing; moving the pointer over the picture shows them.
    It comes to rest at a new place each time: two quick moves can reach the app as the
    last alone, and a pointer back where it rested is not a move."""
    x, y = s.centre(s.find("视频播放器"))
    _pointer_rest[0] = (_pointer_rest[0] + 1) % 8
    s.point(x + 5, y + 20)
    s.point(x - _pointer_rest[0], y + 30)


def shown_position(s):
    """The position in whole seconds with the controls shown; -1 while not readable."""
    show_controls(s)
    position = position_seconds(s)
    return -1 if position is None else position


def wait_position_past(s, seconds, timeout=15):
    s.wait_until(lambda: shown_position(s) >= seconds, timeout, f"the position to pass {seconds} s")


# How long the page stack fades a page in (PageStack.qml), during which it lets no
# press through.
PAGE_FADE_S = 0.3


def page_faded_in():
    """Waits out the fade-in of a page opened just now."""
    time.sleep(PAGE_FADE_S + 0.1)


def close_now_playing(s):
    """Closes the now-playing page and waits until it has faded out: while the pages
    change, the page stack lets no click through. The page may have just been opened,
    so the click waits for its fade-in to end too."""
    close = s.find("关闭", role="push button")
    page_faded_in()
    s.click(close)
    s.gone("关闭", role="push button", timeout=5)


def player_ready(s):
    """Waits until a player page that was just opened has its player and has faded
    in: a fast machine readies the player before the fade ends, and a press during
    the fade is dropped."""
    s.gone("Loading", timeout=20)
    page_faded_in()


def leave_player_page(s):
    s.click(s.find("返回", role="push button"))
    s.gone("视频播放器", timeout=5)


def picture_shown(s, name):
    """Whether the player shows the demo video's colour bars (saved as screenshot
    `name`): a line across the picture, above the big button, holds many colours,
    where a black or covered player holds a few."""
    path = s.screenshot(name)
    wx, wy, _, _ = s._extents(s.window)
    x, y, w, h = s._extents(s.find("视频播放器"))
    picture_height = min(h, w * 9 // 16)  # the picture is fitted inside the player
    line = y - wy + h // 2 - picture_height // 4
    done = subprocess.run(["convert", path, "-crop", f"{w}x1+{x - wx}+{line}", "+repage", "-unique-colors",
                           "-format", "%w", "info:"], capture_output=True, text=True, timeout=30)
    return int(done.stdout or 0) >= 6


def in_player(s, node):
    """Whether the node lies inside the player's box."""
    px, py, pw, ph = s._extents(s.find("视频播放器"))
    x, y, w, h = s._extents(node)
    return px <= x and py <= y and x + w <= px + pw and y + h <= py + ph


def live_stream_playing(s, name):
    """Waits until a live stream's page plays: the 直播 badge on the picture (the page's
    title says 直播 too), the pause button, and the picture (saved as screenshot `name`).
    A live stream shows no position to read."""
    s.wait_until(lambda: any(in_player(s, n) for n in s.find_all("直播")), 15, "the 直播 badge on the picture")
    show_controls(s)
    s.find("暂停", role="push button", timeout=10)
    s.wait_until(lambda: picture_shown(s, name), 15, "the stream's picture")


def choose_in_row_menu(s, node, choice):
    """Opens the context menu of a row or tile by a right click and chooses an entry;
    waits until the menu has gone, since a press while it closes only closes it."""
    s.right_click(node)
    s.click(s.find(choice, role="menu item", timeout=5))
    s.gone(choice, role="menu item", timeout=5)
