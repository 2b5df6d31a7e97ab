#!/usr/bin/python3
"""Checks the harness's own input paths (click, tab, wheel, drag, key) on a known
QML scene run by Qt's qml tool, so an app scenario that fails points at the app,
not at the harness or the accessibility stack."""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Session, run_scenarios  # noqa: E402

QML_TOOL = "/usr/lib/qt6/bin/qml"  # Debian package qml-qt6
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe", "Probe.qml")
SKIP = 77


def probe_session(name):
    return Session(QML_TOOL, None, name=name, args=[PROBE], title="e2e probe")


def every_input_reaches_the_scene(s):
    def status_is(text):
        s.wait_until(lambda: s.find_all("status: " + text, role="label"), 5,
                     f"the probe to report {text!r} (it says "
                     f"{[t for t in s.texts() if t.startswith('status')]})")

    # Keys first: the window must have the keyboard before any click gives it.
    s.key("Escape")
    status_is("key 16777216")  # Qt::Key_Escape
    s.click(s.find("点我", role="push button"))
    status_is("button")
    s.click(s.find("音频", role="page tab"))
    status_is("tab 音频")

    rows = s.find("rows", role="list")
    s.drag(rows, 0, 300)
    status_is("pulled")

    # Row 40 starts far below the fold, outside the accessibility tree.
    assert not s.find_all("行 40"), "row 40 should not be showing before scrolling"
    s.click(s.scroll_to(rows, "行 40", role="list item"))
    status_is("row 40")
    s.screenshot("e2e-probe")
    assert s.close_window() == 0


if __name__ == "__main__":
    if not os.access(QML_TOOL, os.X_OK):
        print(f"SKIP: {QML_TOOL} is missing (Debian package qml-qt6)")
        sys.exit(SKIP)
    run_scenarios([every_input_reaches_the_scene], make_session=probe_session)
