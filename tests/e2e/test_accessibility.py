#!/usr/bin/python3
"""What a screen reader is told: the accessibility tree of every screen, walked
and judged. A showing, enabled control must have a name; a slider must say its
range; a toggle must say whether it is on; tabs are page tabs that say which one
is chosen; rows can be activated; a page is not a control. The totals of every
screen are printed (and written to build/screenshots/accessibility.txt).

Run:  /usr/bin/python3 tests/e2e/test_accessibility.py
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from harness.base import SCREENSHOT_DIR  # noqa: E402
from steps import entry, FIRST_ROW, LIVE_ROW, TILE, nav, open_audio_tab, open_video_tab, show_controls, player_ready  # noqa: E402

# Roles a person operates, as AT-SPI names them.
INTERACTIVE = {"push button", "toggle button", "check box", "radio button", "page tab", "list item",
               "slider", "combo box", "menu item", "check menu item", "radio menu item", "entry",
               "spin button", "link", "scroll bar", "text"}
POPUPS = {"popup menu", "menu", "dialog", "window", "combo box"}
TOGGLES = {"toggle button", "check box", "check menu item", "radio menu item", "radio button"}


def _state(node, name):
    import pyatspi
    return node.getState().contains(getattr(pyatspi, name))


def _actions(node):
    try:
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        return []


def _range(node):
    try:
        value = node.queryValue()
        return value.minimumValue, value.maximumValue, value.currentValue
    except Exception:
        return None


def judge(s, screen):
    """Walks the showing tree; returns the totals and the faults found."""
    totals = {"controls": 0, "unnamed": 0, "wrong role": 0, "inert rows": 0, "sliders without range": 0,
              "toggles without state": 0}
    faults = []

    def fault(kind, role, name, why):
        totals[kind] += 1
        faults.append(f"{screen}: {kind}: [{role}] {name!r} {why}")

    def walk(node, parent_role):
        try:
            role = node.getRoleName()
            name = node.name or ""
            showing = _state(node, "STATE_SHOWING")
            kids = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except Exception:
            return  # the tree changed under us
        if not showing:
            return  # nothing under a hidden node shows
        try:
            check(node, role, name, parent_role)
        except Exception:
            pass  # gone while we looked
        for k in kids:
            if k is not None:
                walk(k, role)

    def check(node, role, name, parent_role):
        if role in POPUPS and not name.strip():
            fault("unnamed", role, name, "(a pop-up or menu) has no name")
        interactive = role in INTERACTIVE or _state(node, "STATE_FOCUSABLE")
        enabled = _state(node, "STATE_ENABLED") and _state(node, "STATE_SENSITIVE")
        if interactive:
            totals["controls"] += 1
            if enabled and not name.strip():
                fault("unnamed", role, name, "has no name")
            if parent_role == "page tab list" and role != "page tab":
                fault("wrong role", role, name, "in a tab list is not a page tab")
            if role == "page tab" and parent_role != "page tab list":
                fault("wrong role", role, name, "is a page tab outside a tab list (a page?)")
            if role == "page tab" and not _state(node, "STATE_SELECTABLE"):
                fault("wrong role", role, name, "does not say whether it is the chosen tab")
            if role == "list item" and not any(a and a.lower() != "setfocus" for a in _actions(node)):
                fault("inert rows", role, name, "cannot be activated")
            if role == "slider":
                r = _range(node)
                if r is None or r[1] <= r[0]:
                    fault("sliders without range", role, name, f"reads {r}")
            if name.startswith(("重复", "随机")) and role not in TOGGLES and not _state(node, "STATE_CHECKABLE"):
                fault("toggles without state", role, name, "does not say whether it is on")

    walk(s.app, "")
    return totals, faults


def report(rows):
    lines = [f"{'screen':<22}" + "".join(f"{k:>24}" for k in rows[0][1])]
    for screen, totals in rows:
        lines.append(f"{screen:<22}" + "".join(f"{v:>24}" for v in totals.values()))
    text = "\n".join(lines)
    print(text, flush=True)
    os.makedirs(SCREENSHOT_DIR, exist_ok=True)
    with open(os.path.join(SCREENSHOT_DIR, "accessibility.txt"), "w") as f:
        f.write(text + "\n")


def every_screen(s):
    rows, faults = [], []

    def look(screen):
        time.sleep(1)  # rows and tiles come in over a moment
        totals, found = judge(s, screen)
        rows.append((screen, totals))
        faults.extend(found)

    s.find(LIVE_ROW, timeout=20)
    look("live list")
    s.click(s.find(LIVE_ROW))
    player_ready(s)
    show_controls(s)
    look("live player")
    s.key("Escape")
    s.gone("视频播放器", timeout=5)

    open_video_tab(s)
    entry(s, TILE, timeout=15)
    look("video grid")
    s.click_found("传道人", role="combo box")
    s.find("All", timeout=5)
    look("filter menu")
    s.key("Escape")
    s.gone("All", role="list item", timeout=5)
    s.click(entry(s, TILE))
    player_ready(s)
    show_controls(s)
    look("video player")
    s.click(s.find("选项", timeout=5))
    s.find("2x", timeout=5)
    look("video speed menu")
    s.key("Escape")
    s.gone("2x", timeout=5)
    s.key("Escape")
    s.gone("视频播放器", timeout=5)

    open_audio_tab(s)
    look("audio list")
    s.click(s.find(FIRST_ROW))
    s.find("暂停", timeout=20)
    # The first entry has no previous one: the greyed-out button says it is disabled
    # (asked at once: the demo's recordings last seconds).
    previous = s.find("上一首", timeout=5)
    try:
        s.wait_until(lambda: not _state(previous, "STATE_ENABLED"), 3, "上一首 to be disabled")
    except E2EError:
        faults.append("now playing: 上一首 is greyed out but reported enabled")
    look("now playing")
    s.click(s.find(lambda n: (n or "").startswith("播放速度"), timeout=5))
    s.find("2x", timeout=5)
    look("speed menu")
    s.key("Escape")
    s.gone("2x", timeout=5)
    s.click(s.find("播放队列", role="push button", timeout=5))
    s.find("播放队列", role="list", timeout=5)
    look("queue")
    s.key("Escape")
    s.gone("播放队列", role="list", timeout=5)
    s.key("Escape")
    s.find("迷你播放器", timeout=10)
    look("mini player")
    # The playing row says so.
    if not any(n.description == "正在播放" for n in s.find_all(role="list item", scope=s.find("音频列表", role="list"))):
        faults.append("mini player: no row of the audio list says it is the one playing")
    nav(s, "直播")
    s.find(LIVE_ROW, timeout=10)
    look("live + mini player")

    report(rows)
    if faults:
        raise E2EError(f"{len(faults)} accessibility faults:\n  " + "\n  ".join(faults[:60]))


def wide_session(name):
    return Session(binary_path(), os.environ["QUILMER_E2E_CATALOGUE_URL"], name=name, size=(1280, 800))


if __name__ == "__main__":
    if os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios([every_screen], make_session=wide_session, timeout=240)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios([every_screen], make_session=wide_session, timeout=240)
