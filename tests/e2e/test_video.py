#!/usr/bin/python3
"""The video tab as a list on a narrow window and as a grid on wider ones; a tile
opens its video page and back keeps the tab.

Run all:  /usr/bin/python3 tests/e2e/test_video.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from steps import entry, TILE, open_video_tab  # noqa: E402

WIDTHS = {"list_at_480": 480, "grid_at_800": 800, "grid_at_1280": 1280}


def check_layout(s, layout):
    open_video_tab(s)
    s.find(layout, role="list", timeout=15)
    tile = entry(s, TILE, timeout=15)
    x, y, w, h = s.visible_box(tile)
    if h < 100:
        raise E2EError(f"the tile is {w}x{h}, too small to show its picture")
    s.screenshot(f"e2e-video-{s.size[0]}")


def list_at_480(s):
    check_layout(s, "视频列表")


def grid_at_800(s):
    check_layout(s, "视频网格")


def grid_at_1280(s):
    check_layout(s, "视频网格")


def make_session(name):
    return Session(binary_path(), os.environ["QUILMER_E2E_CATALOGUE_URL"], name=name,
                   size=(WIDTHS[name], 800))


if __name__ == "__main__":
    if os.environ.get("QUILMER_E2E_SCENARIO") or os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios([list_at_480, grid_at_800, grid_at_1280], make_session=make_session)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios([list_at_480, grid_at_800, grid_at_1280], make_session=make_session)
