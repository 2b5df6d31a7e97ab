#!/usr/bin/python3
"""The app as a desktop application: the search over the media lists.

Run all:  /usr/bin/python3 tests/e2e/test_desktop.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, run_scenarios  # noqa: E402
from steps import FIRST_ROW, open_audio_tab  # noqa: E402
from test_journey import choose  # noqa: E402


def search_narrows_the_list(s):
    open_audio_tab(s)
    s.key("ctrl+f")
    field = s.find("搜索", role="text", timeout=5)
    s.type("盼望")
    # 清晨的盼望 (周恩泽) and 盼望 (何路得) are left; the others go.
    s.find(FIRST_ROW, timeout=5)
    s.find("盼望", role="list item", timeout=5)
    s.gone("安静的力量", timeout=5)
    s.screenshot("e2e-search-narrowed")

    # With a speaker chosen, both apply.
    choose(s, "传道人", "何路得")
    s.gone(FIRST_ROW, timeout=5)
    s.find("盼望", role="list item", timeout=5)

    # Nothing left: it says so, and what was searched.
    s.click(field)
    s.type("之外")
    s.find("没有找到", role="label", timeout=5)
    s.find("“盼望之外”", role="label")
    s.screenshot("e2e-search-nothing-found")

    # Escape clears the search; the speaker stays chosen.
    s.key("Escape")
    s.gone("没有找到", timeout=5)
    s.find("信心", role="list item", timeout=5)
    if s.find_all(FIRST_ROW):
        raise E2EError("the speaker's choice was lost with the search")


if __name__ == "__main__":
    run_scenarios([search_narrows_the_list])
