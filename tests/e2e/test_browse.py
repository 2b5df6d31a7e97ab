#!/usr/bin/python3
"""Browsing the home screen: the live list from the demo catalogue, the media
section's tabs, a live stream's page and back.

Run all:  /usr/bin/python3 tests/e2e/test_browse.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_scenarios  # noqa: E402
from steps import LIVE_ROW, nav  # noqa: E402

def title(s, text):
    s.find(text, role="label", scope=s.find(role="tool bar"))


def sections_tabs_and_a_stream(s):
    # On a first run the live list may have loaded before the download filled
    # its table; it is made anew (and reloaded) each time it is shown.
    title(s, "直播")
    nav(s, "视频")
    title(s, "视频")
    tabs = s.find("媒体", role="page tab list")
    s.screenshot("e2e-media-video-tab")
    s.click(s.find("音频", scope=tabs))
    s.find("音频列表", role="list", timeout=5)
    s.screenshot("e2e-media-audio-tab")

    nav(s, "直播")
    s.find(LIVE_ROW, timeout=15)
    s.screenshot("e2e-live-list")

    # The media section kept its tab while the live section was shown.
    nav(s, "视频")
    s.find("音频列表", role="list", timeout=5)
    nav(s, "直播")

    s.click(s.find(LIVE_ROW, timeout=10))
    s.find("视频播放器", timeout=5)
    s.screenshot("e2e-live-stream-page")
    s.click(s.find("返回", role="push button"))
    s.find(LIVE_ROW, timeout=5)
    # The page below shows through while the popped page fades out.
    s.gone("视频播放器", timeout=5)


if __name__ == "__main__":
    run_scenarios([sections_tabs_and_a_stream])
