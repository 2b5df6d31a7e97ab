#!/usr/bin/python3
"""Smoke scenarios: the real app against the demo catalogue, used as a person would.

Run all:  /usr/bin/python3 tests/e2e/test_smoke.py
Run one:  /usr/bin/python3 tests/e2e/test_smoke.py start_and_close
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, run_scenarios  # noqa: E402


def start_and_close(s):
    # The frame is what a window list shows; the label is the first screen's content.
    assert s.window.name == "Quilmer直播"
    s.find("直播", role="label")
    x, y, w, h = s.visible_box(s.window)
    if (w, h) != s.size:
        raise E2EError(f"window is {w}x{h}, expected {s.size[0]}x{s.size[1]}")
    s.screenshot("e2e-start")
    code = s.close_window()
    if code != 0:
        raise E2EError(f"closing the window ended the app with {code}, expected 0")


if __name__ == "__main__":
    run_scenarios([start_and_close])
