#!/usr/bin/python3
"""The window at the extremes of its width: the video grid's columns, the mini
player's column, and the mini player's texts readable over the pictures behind its
blur (their WCAG contrast measured from screenshots).

Run all:  /usr/bin/python3 tests/e2e/test_sizes.py
"""

import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from steps import FIRST_ROW, TILE, close_now_playing, entry, open_audio_tab, open_video_tab, page_faded_in  # noqa: E402
from test_desktop import resize  # noqa: E402


def luminance(rgb):
    """WCAG's relative luminance of an sRGB pixel."""
    def linear(c):
        v = c / 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def luminances(path, box):
    """The luminance of each pixel of a box (x, y, w, h) of a screenshot, row by row."""
    x, y, w, h = box
    raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, timeout=30, check=True).stdout
    values = [luminance(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    return [values[r * w:(r + 1) * w] for r in range(h)]


def lowest_text_contrast(s, path, label):
    """A label's text against what lies behind it: its ink is the darkest pixel of its
    box, and the rest of the box, outside the ink's bounds, is the background; the
    lowest contrast of the ink with any background pixel."""
    wx, wy, _, _ = s._extents(s.window)
    x, y, w, h = s._extents(label)
    rows = luminances(path, (x - wx, y - wy, w, h))
    ink = min(min(row) for row in rows)
    typical = statistics.median(v for row in rows for v in row)
    inky = [(c, r) for r, row in enumerate(rows) for c, v in enumerate(row) if v < (ink + typical) / 2]
    left, right = min(c for c, _ in inky) - 1, max(c for c, _ in inky) + 1
    top, bottom = min(r for _, r in inky) - 1, max(r for _, r in inky) + 1
    behind = [v for r, row in enumerate(rows) for c, v in enumerate(row)
              if not (left <= c <= right and top <= r <= bottom)]
    if len(behind) < w:
        raise E2EError(f"too little of {label.name!r}'s box lies outside its text to measure")
    return min(contrast(ink, v) for v in behind)


def mini_player_texts_read(s, shot, what):
    path = s.screenshot(shot)
    bar = s.find("迷你播放器")
    for label in s.find_all(role="label", scope=bar):
        if not label.name:
            continue
        ratio = lowest_text_contrast(s, path, label)
        print(f"[e2e] contrast of {label.name!r} over {what}: {ratio:.2f}:1", flush=True)
        if ratio < 4.5:
            raise E2EError(f"the mini player's {label.name!r} reads at {ratio:.2f}:1 over {what}")


def sizes_at_the_extremes(s):
    open_audio_tab(s)
    s.click(entry(s, FIRST_ROW))
    s.find("暂停", timeout=20)
    close_now_playing(s)
    for width, height in ((420, 780), (1280, 900), (1920, 1080)):
        resize(s, width, height)
        open_video_tab(s)
        entry(s, TILE, timeout=15)
        bar = s.find("迷你播放器", timeout=10)
        wx, _, ww, _ = s._extents(s.window)
        if width >= 600:
            tiles = [s._extents(t)[2] for t in s.find_all(role="list item", scope=s.find("视频网格"))]
            if not tiles or not all(270 <= t <= 425 for t in tiles):
                raise E2EError(f"at {width} px the tiles are {tiles} px wide")
        # The title and the stop button: within a column of 900, centred.
        title = s.find(FIRST_ROW, role="label", scope=bar)
        stop = s.find("停止", role="push button", scope=bar)
        tx, _, _, _ = s._extents(title)
        sx, _, sw, _ = s._extents(stop)
        spread = sx + sw - tx
        middle = (tx + sx + sw) / 2 - wx
        bx, _, bw, _ = s._extents(bar)
        if spread > 900 or abs(middle - (bx - wx + bw / 2)) > 40:
            raise E2EError(f"at {width} px the mini player's content spans {spread} px about x={middle}")
        # Over the video grid: its colour-bar pictures lie behind the bar.
        if width >= 600:
            mini_player_texts_read(s, f"e2e-sizes-{width}-videos", "the video grid")
        else:
            s.screenshot(f"e2e-sizes-{width}-videos")
    # Over the white of the audio list's surface and its round pictures.
    open_audio_tab(s)
    mini_player_texts_read(s, "e2e-sizes-1920-audio", "the audio list")
    # The now-playing page, to be looked at: at 420 px its cover takes the room it has.
    for width, height in ((1920, 1080), (420, 780)):
        resize(s, width, height)
        s.click(s.find("迷你播放器"))
        s.find("暂停", timeout=10)
        page_faded_in()
        time.sleep(0.5)  # the cover's flight from the bar
        s.screenshot(f"e2e-sizes-{width}-now-playing")
        close_now_playing(s)


def make_session(name):
    return Session(binary_path(), os.environ["QUILMER_E2E_CATALOGUE_URL"], name=name, size=None,
                   screen="1920x1080x24")


if __name__ == "__main__":
    scenarios = [sizes_at_the_extremes]
    if os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios(scenarios, make_session=make_session, timeout=180)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios(scenarios, make_session=make_session, timeout=180)
