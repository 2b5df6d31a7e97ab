#!/usr/bin/python3
"""The app as a desktop application: its window's size and place kept, the window
on a small screen at a large scale, the search over the media lists, one instance.

Run all:  /usr/bin/python3 tests/e2e/test_desktop.py
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import E2EError, Session, binary_path, demo_server, run_scenarios  # noqa: E402
from harness.base import SCREENSHOT_DIR  # noqa: E402
from steps import close_now_playing, entry, FIRST_ROW, TILE, nav, open_audio_tab, open_video_tab, show_controls, player_ready  # noqa: E402
from test_journey import choose  # noqa: E402


def search_narrows_the_list(s):
    open_audio_tab(s)
    s.key("ctrl+f")
    field = s.find("搜索", role="text", timeout=5)
    s.type("盼望")
    # 清晨的盼望 (周恩泽) and 盼望 (何路得) are left; the others go.
    s.find(FIRST_ROW, timeout=5)
    entry(s, "盼望", timeout=5)
    s.gone("安静的力量", timeout=5)
    s.screenshot("e2e-search-narrowed")

    # With a speaker chosen, both apply.
    choose(s, "传道人", "何路得")
    s.gone(FIRST_ROW, timeout=5)
    entry(s, "盼望", timeout=5)

    # Nothing left: it says so, and what was searched.
    s.click(field)
    s.type("之外")
    s.find("没有找到", role="label", timeout=5)
    s.find("“盼望之外”", role="label")
    s.screenshot("e2e-search-nothing-found")

    # Escape clears the search; the speaker stays chosen.
    s.key("Escape")
    s.gone("没有找到", timeout=5)
    entry(s, "信心", timeout=5)
    if s.find_all(FIRST_ROW):
        raise E2EError("the speaker's choice was lost with the search")


def close_to(got, wanted, slack=2):
    return got is not None and all(abs(a - b) <= slack for a, b in zip(got, wanted))


def window_kept_across_restarts(s):
    # The first run: a size for this screen (1280x900), centred.
    first = s.wait_until(s.window_geometry, 10, "the window's geometry")
    if not close_to(first, (90, 70, 1100, 760)):
        raise E2EError(f"first window at {first}, expected 1100x760 centred on 1280x900")
    s.screenshot("e2e-window-first-run")
    s.move_window(130, 40, 900, 640)
    s.wait_until(lambda: close_to(s.window_geometry(), (130, 40, 900, 640)), 10, "the window to move")
    s.restart()
    got = s.wait_until(s.window_geometry, 10, "the window's geometry")
    if not close_to(got, (130, 40, 900, 640)):
        raise E2EError(f"after a restart the window is at {got}, expected (130, 40, 900, 640)")

    # Saved on a screen that has gone (a second monitor to the right): back on this one.
    config = os.path.join(s.home, ".config", "Quilmer", "quilmer.conf")
    s.close_window()
    with open(config, encoding="utf-8") as f:
        text = f.read()
    with open(config, "w", encoding="utf-8") as f:
        f.write(text.replace("@Rect(130 40 900 640)", "@Rect(2000 100 900 640)"))
    s.launch()
    s._attach()
    got = s.wait_until(s.window_geometry, 10, "the window's geometry")
    if not close_to(got, (190, 130, 900, 640)):
        raise E2EError(f"a window saved off every screen came back at {got}, expected centred")


def whole_window_on_a_small_screen_at_scale_2(s):
    got = s.wait_until(s.window_geometry, 10, "the window's geometry")
    x, y, w, h = got
    if x < 0 or y < 0 or x + w > 1280 or y + h > 800:
        raise E2EError(f"the window at {got} is not wholly on the 1280x800 screen")
    # The accessibility tree speaks in the scaled pixels and the X server in its own,
    # so the picture is of the whole screen.
    s.find("直播", role="page tab", timeout=10)
    path = os.path.join(SCREENSHOT_DIR, "e2e-window-scale-2.png")
    subprocess.run(["import", "-display", s.display, "-window", "root", path], check=True, timeout=30)


def resize(s, width, height):
    s.move_window(0, 0, width, height)
    s.wait_until(lambda: close_to(s.window_geometry(), (0, 0, width, height)), 10, f"the window at {width} px")


def layouts_from_narrow_to_wide(s):
    for width in (420, 800, 1280, 1920):
        height = 900 if width < 1920 else 1080
        resize(s, width, height)
        nav(s, "直播")
        s.find("现场直播（测试信号）", timeout=15)
        navigation = s.find("导航", role="page tab list")
        x, y, w, h = s.visible_box(navigation)
        wx, wy, _, _ = s._extents(s.window)
        on_the_left = h > w and x - wx < 10
        if on_the_left != (width >= 980):
            raise E2EError(f"at {width} px the navigation is at {(x - wx, y - wy, w, h)}")
        s.screenshot(f"e2e-layout-{width}-live")
        open_video_tab(s)
        entry(s, TILE, timeout=15)
        s.screenshot(f"e2e-layout-{width}-videos")
        row = open_audio_tab(s)
        if width < 980:  # as it always was; the other screens show it playing
            s.screenshot(f"e2e-layout-{width}-audio")
            continue
        s.click(row)
        s.find("暂停", timeout=20)
        s.screenshot(f"e2e-layout-{width}-now-playing")
        close_now_playing(s)
        s.find("迷你播放器", timeout=10)
        s.screenshot(f"e2e-layout-{width}-audio")
        s.click(s.find("停止", role="push button"))
        s.gone("迷你播放器", timeout=10)


def video_controls_stay_in_a_low_window(s):
    resize(s, 1280, 700)
    open_video_tab(s)
    s.click(entry(s, TILE, timeout=15))
    player_ready(s)
    show_controls(s)
    button = s.find("播放", role="push button", timeout=5)
    _, y, _, h = s.visible_box(button)
    _, wy, _, wh = s._extents(s.window)
    if y + h > wy + wh:
        raise E2EError("the video's play button is below the window's edge")
    s.screenshot("e2e-video-page-1280x700")


def interface_in_english(s):
    navigation = s.find("Navigation", role="page tab list", timeout=15)
    s.find("Live", role="page tab", scope=navigation)
    s.click(s.find("Videos", role="page tab", scope=navigation))
    tabs = s.find("Media", role="page tab list", timeout=5)
    s.click(s.find("Audio", scope=tabs))
    s.find("Speaker", role="combo box", timeout=5)
    s.screenshot("e2e-language-en")
    s.click(s.find("Mine", role="page tab", scope=navigation))
    s.click_found("Settings", role="push button")
    s.find("Notify when a live stream starts", timeout=5)
    s.screenshot("e2e-language-en-settings")
    s.click_found("Close", role="push button")
    s.gone("Notify when a live stream starts", timeout=5)
    # The English tabs run past the bar's end; the keys bring the last one into view.
    tabs = s.find("Mine", role="page tab list")
    s.click(s.find("Continue listening", scope=tabs))
    s.key("End")
    s.find("Downloads", role="page tab", scope=tabs, timeout=5)
    s.find(lambda n: (n or "").startswith("No downloads yet"), timeout=5)
    s.screenshot("e2e-language-en-downloads")


def interface_in_chinese(s):
    # The texts written in English come in Chinese too: the dropdown's "All".
    open_audio_tab(s)
    s.click_found("传道人", role="combo box")
    s.find("全部", timeout=5)
    s.screenshot("e2e-language-zh-CN")


def a_second_start_shows_the_running_window(s):
    """A second start of the app (a second click in the launcher) exits at once with
    status 0, says so, and ignores its --catalogue-url; the first goes on, the only
    player on the bus."""
    s.find("导航", role="page tab list", timeout=15)
    second = subprocess.run([binary_path(), "--catalogue-url", "http://127.0.0.1:9"], env=s.env,
                            capture_output=True, text=True, timeout=30)
    if second.returncode != 0:
        raise E2EError(f"the second start ended with {second.returncode}: {second.stderr}")
    said = second.stdout + second.stderr
    if "runs already" not in said or "--catalogue-url is ignored" not in said:
        raise E2EError(f"the second start said {said!r}")
    names = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                           env=s.env, capture_output=True, text=True, timeout=10).stdout
    if names.count("org.mpris.MediaPlayer2.quilmer") != 1:
        raise E2EError(f"the bus holds {names.count('org.mpris.MediaPlayer2.quilmer')} players of the app")
    s.find("导航", role="page tab list", timeout=5)  # the first runs on


def make_session(name):
    url = os.environ["QUILMER_E2E_CATALOGUE_URL"]
    if name == window_kept_across_restarts.__name__:
        return Session(binary_path(), url, name=name, size=None)
    if name in (layouts_from_narrow_to_wide.__name__, video_controls_stay_in_a_low_window.__name__):
        return Session(binary_path(), url, name=name, size=None, screen="1920x1080x24")
    if name == whole_window_on_a_small_screen_at_scale_2.__name__:
        return Session(binary_path(), url, name=name, size=None, screen="1280x800x24",
                       env={"QT_SCALE_FACTOR": "2"})
    if name == interface_in_english.__name__:
        return Session(binary_path(), url, name=name, env={"LANGUAGE": "en"})
    if name == interface_in_chinese.__name__:
        return Session(binary_path(), url, name=name, env={"LANGUAGE": "zh_CN"})
    return Session(binary_path(), url, name=name)


if __name__ == "__main__":
    scenarios = [window_kept_across_restarts, whole_window_on_a_small_screen_at_scale_2, search_narrows_the_list,
                 layouts_from_narrow_to_wide, video_controls_stay_in_a_low_window, interface_in_english,
                 interface_in_chinese, a_second_start_shows_the_running_window]
    if os.environ.get("QUILMER_E2E_CATALOGUE_URL"):
        run_scenarios(scenarios, make_session=make_session, timeout=180)
    with demo_server() as url:
        os.environ["QUILMER_E2E_CATALOGUE_URL"] = url
        run_scenarios(scenarios, make_session=make_session, timeout=180)
