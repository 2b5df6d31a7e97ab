#!/usr/bin/python3
"""The app by keyboard alone, as a person who uses no pointer: only key presses go
to the window. A recording is found and played from the audio list, the speed menu
opened and closed, the mini player opened; a video is found in the grid with the
arrow keys, played, shown full screen and left, the focus back on its tile. The
focus ring of each kind of control is kept as a screenshot.

Run:  /usr/bin/python3 tests/e2e/test_keyboard.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from steps import LIVE_ROW, playerctl, player_ready  # noqa: E402


def focused(s):
    """(role, name, node) of the control the keys go to."""
    import pyatspi
    found = [n for n in s.find_all(scope=s.app) if n.getState().contains(pyatspi.STATE_FOCUSED)]
    if not found:
        return None, None, None
    node = found[-1]
    return node.getRoleName(), node.name, node


def wait_focus(s, role, name=None, timeout=5):
    def on():
        r, n, node = focused(s)
        return node if role in (None, r) and (name is None or (callable(name) and name(n)) or n == name) else None
    return s.wait_until(on, timeout, f"the focus on {role} {name!r} (it is on {focused(s)[:2]})")


def tab_to(s, role, name=None, most=20, key="Tab", within=None):
    """Presses Tab until the focus is on a matching control (inside the node named
    `within`, if given)."""
    for _ in range(most):
        r, n, node = focused(s)
        if role in (None, r) and (name is None or (callable(name) and name(n)) or n == name) \
                and (within is None or _inside(node, within)):
            return node
        s.key(key)
    raise E2EError(f"{most} presses of {key} never reached {role} {name!r}; the focus is on {focused(s)[:2]}")


def _inside(node, name):
    parent = node.parent
    while parent is not None and parent.getRoleName() != "application":
        if parent.name == name:
            return True
        parent = parent.parent
    return False


def y_of(s, node):
    return s._extents(node)[1]


def audio_tab_by_keys(s, shots=False):
    """From anywhere on the home screen to the audio tab, by keys alone: the bottom bar
    is one stop and its arrow keys choose 视频; the media tabs' arrows choose 音频."""
    tab_to(s, "page tab", "直播")
    if shots:
        s.screenshot("focus-navigation")
    s.key("Right")
    wait_focus(s, "page tab", "视频")
    s.find("媒体", role="page tab list", timeout=10)
    s.key("Tab")
    tab_to(s, "page tab", "视频", within="媒体")
    s.key("Right")
    s.wait_until(lambda: s.find("音频列表", role="list"), 10, "the audio list")


def recording_by_keys(s):
    s.find(LIVE_ROW, timeout=20)
    # At launch the keys are in the live list, on its first row.
    wait_focus(s, "list item", lambda n: n.startswith(LIVE_ROW), timeout=10)
    s.key("Down")
    s.screenshot("focus-row")

    audio_tab_by_keys(s, shots=True)
    s.screenshot("focus-tab")
    tab_to(s, "combo box", "传道人")
    s.screenshot("focus-dropdown")
    audio_list = s.find("音频列表", role="list")
    tab_to(s, "list item", within="音频列表")
    s.key("Down")
    s.key("Down")
    _, third, node = focused(s)
    rows = sorted(s.find_all(role="list item", scope=audio_list), key=lambda n: y_of(s, n))
    if [r.name for r in rows].index(third) != 2:
        raise E2EError(f"two presses of Down from the first row reached {third!r}, "
                       f"not the third row of {[r.name for r in rows][:4]}")
    title = third.split("，")[0]
    s.key("Return")

    s.wait_until(lambda: playerctl("status") == "Playing", 20, "MPRIS to say Playing")
    s.wait_until(lambda: playerctl("metadata", "xesam:title") == title, 10, f"MPRIS to play {title!r}")
    s.find("关闭", role="push button", timeout=10)
    # The now-playing page starts on play/pause: Space there pauses, as the button.
    wait_focus(s, "push button", "暂停", timeout=10)
    s.screenshot("focus-play-button")

    speed = tab_to(s, "push button", lambda n: (n or "").startswith("播放速度"))
    s.screenshot("focus-speed-button")
    s.key("Return")
    s.find("2x", timeout=5)
    s.key("Down")
    s.screenshot("focus-menu-item")
    s.key("Escape")
    s.gone("2x", timeout=5)
    wait_focus(s, "push button", speed.name)
    # The seek bar is a slider the arrows move.
    seek = tab_to(s, "slider", "进度", key="shift+Tab")
    s.screenshot("focus-slider")
    value = seek.queryValue()
    if value.maximumValue <= 0:
        raise E2EError(f"the seek bar reads {value.minimumValue}..{value.maximumValue}")
    s.key("Escape")
    s.gone("关闭", role="push button", timeout=5)
    # Back on the row that was opened.
    wait_focus(s, "list item", third)

    mini = tab_to(s, None, "迷你播放器")
    s.screenshot("focus-mini-player")
    s.key("Return")
    s.find("关闭", role="push button", timeout=10)
    s.key("Escape")
    s.gone("关闭", role="push button", timeout=5)
    wait_focus(s, None, mini.name)
    # Space opens it too, and Alt+Left goes back as Escape does.
    s.key("space")
    s.find("关闭", role="push button", timeout=10)
    s.key("alt+Left")
    s.gone("关闭", role="push button", timeout=5)
    wait_focus(s, None, mini.name)
    # Stop hides the mini player: the focus does not stay on a hidden button.
    tab_to(s, "push button", "停止")
    s.key("space")
    s.gone("迷你播放器", timeout=10)
    s.wait_until(lambda: focused(s)[0] == "list item", 5, f"the focus back in the list (it is on {focused(s)[:2]})")


def video_grid_by_keys(s):
    s.find(LIVE_ROW, timeout=20)
    # The rail is the first stop; Down chooses 视频.
    tab_to(s, "page tab", "直播", key="shift+Tab")
    s.key("Down")
    wait_focus(s, "page tab", "视频")
    grid = s.find("视频网格", role="list", timeout=15)
    tab_to(s, "list item", within="视频网格")
    s.key("Right")
    s.key("Down")
    _, name, tile = focused(s)
    tiles = sorted(s.find_all(role="list item", scope=grid), key=lambda n: (y_of(s, n), s._extents(n)[0]))
    columns = sum(1 for t in tiles if y_of(s, t) == y_of(s, tiles[0]))
    if columns != 3 or [t.name for t in tiles].index(name) != 4:
        raise E2EError(f"Right then Down from the first of {columns} columns reached {name!r}, not the "
                       f"second tile of the second row of {[t.name for t in tiles][:6]}")
    s.screenshot("focus-tile")
    s.key("Return")
    s.find("视频播放器", timeout=10)
    player_ready(s)
    wait_focus(s, "panel", "视频播放器")
    s.key("space")
    # Read from the media controls: the controls on the picture hide a second after
    # the key, and their hidden time no longer follows the position.
    s.wait_until(lambda: float(playerctl("position") or 0) >= 1, 15, "the video to play after Space")
    s.key("f")
    s.find("退出全屏", role="push button", timeout=5)
    x, y, w, h = s.window_geometry()
    if (w, h) != (1280, 800):
        raise E2EError(f"F did not fill the screen: the window is {w}x{h}")
    s.key("Escape")
    s.find("全屏", role="push button", timeout=5)
    s.find("视频播放器")
    s.key("Escape")
    s.gone("视频播放器", timeout=5)
    wait_focus(s, "list item", name)


def row_menu_by_keys(s):
    """Shift+F10 (or the Menu key) on the focused row opens its menu; Return marks it."""
    s.find(LIVE_ROW, timeout=20)
    wait_focus(s, "list item", lambda n: n.startswith(LIVE_ROW), timeout=10)
    audio_tab_by_keys(s)
    row = tab_to(s, "list item", within="音频列表")
    name = row.name
    s.key("shift+F10")
    wait_focus(s, None, "标为已听完", timeout=5)
    s.key("Return")
    s.wait_until(lambda: focused(s)[1] == name + "，已听完", 10, "the row to say it was heard, the focus back on it")
    s.key("Menu")
    wait_focus(s, None, "标为未听完", timeout=5)
    s.key("Return")
    s.wait_until(lambda: focused(s)[1] == name, 10, "the mark to be taken off")


def make_session(name):
    url = os.environ["QUILMER_E2E_CATALOGUE_URL"]
    if name == video_grid_by_keys.__name__:
        return Session(binary_path(), url, name=name, size=(1280, 800), screen="1280x800x24")
    return Session(binary_path(), url, name=name)


if __name__ == "__main__":
    scenarios = [recording_by_keys, video_grid_by_keys, row_menu_by_keys]
    if os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios(scenarios, make_session=make_session, timeout=200)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios(scenarios, make_session=make_session, timeout=200)
