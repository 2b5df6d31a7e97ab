"""One app run on a private X server, session bus and accessibility bus, driven through the accessibility tree with real pointer and key events."""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time
from .base import SCREENSHOT_DIR, LOG_DIR, SCREEN, POLL, MARK, E2EError
from .processes import MY_IDENTITY, sweep, sweep_stale, _spawn, _stop, _read_line, _tail
from .display import _send_delete_window, _focus_window, _move_resize_window, _window_geometry


# --- the session -------------------------------------------------------------------

class Session:
    """One app run on a private X server, session bus and accessibility bus.

    Use as a context manager; everything it starts is ended on exit, whatever
    happened inside."""

    def __init__(self, binary, catalogue_url, home=None, size=(420, 780), name="session",
                 args=(), title="Quilmer直播", screen=SCREEN, env=None):
        """size: the window's size at the screen's corner, forced at each launch; None
        leaves the app to place its window. screen: the X screen, "WxHxDEPTH".
        env: more environment for the app."""
        self.binary = binary
        self.screen = screen
        self.extra_env = dict(env or {})
        self.catalogue_url = catalogue_url
        self.title = title
        self.size = size
        self.name = name
        self.args = list(args)
        self.log_dir = os.path.join(LOG_DIR, name)
        self._given_home = home
        self._procs = []
        self.app_proc = None
        self.app = None  # the application's accessible root
        self.display = None
        self.exit_code = None

    # ---- bring-up ----

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._teardown()
            raise
        return self

    def __exit__(self, *exc):
        self._teardown()
        return False

    def _start(self):
        sweep_stale()
        shutil.rmtree(self.log_dir, ignore_errors=True)
        os.makedirs(self.log_dir)
        self.tmp = tempfile.mkdtemp(prefix="quilmer-e2e-")
        runtime = os.path.join(self.tmp, "run")
        os.mkdir(runtime, 0o700)
        self.home = self._given_home or os.path.join(self.tmp, "home")
        os.makedirs(os.path.join(self.home, "Documents"), exist_ok=True)

        # Nothing of the caller's desktop may leak in; QT_LOGGING_RULES and the like may.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "WAYLAND", "XDG_", "QT_QPA", "QT_SCALE",
                                    "QT_SCREEN", "QT_AUTO_SCREEN", "QT_FONT_DPI", "DISPLAY",
                                    "XAUTHORITY", "GTK_MODULES", MARK))}
        env.update({
            MARK: MY_IDENTITY,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            # Documents (the catalogue database) must resolve under HOME.
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            # No desktop language: the interface's texts as they are written, whatever
            # the machine's own language (a scenario may give one in `env`).
            "LANG": "C.UTF-8",
        })
        for k in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
            env.pop(k, None)

        self._start_display(env)

        # Session bus, in the foreground so it stays our child.
        bus = _spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                      f"--address=unix:path={runtime}/bus"], env, self._log("dbus"),
                     stdout=subprocess.PIPE)
        self._procs.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(bus.stdout.fileno(), 20, "dbus-daemon")
        bus.stdout.close()

        # Accessibility bus; the registry daemon is started on it by activation.
        self._procs.append(_spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately",
                                   "--a11y=1"], env, self._log("at-spi")))
        self._wait_proc(lambda: subprocess.run(
            # Asks the bus, not the launcher: a call to org.a11y.Bus would have the
            # bus activate a second launcher while ours is still registering.
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
             "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"], env=env,
            capture_output=True).stdout.rstrip().endswith(b"true"), 20, "the accessibility bus")

        self.env = env
        self.launch()

        # The AT-SPI client reads these once, on first use, so set them before importing it.
        for k in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if k in env:
                os.environ[k] = env[k]
        os.environ["GTK_MODULES"] = "gail:atk-bridge"
        self._import_atspi()
        self._attach()

    # The windowing system the app runs on (a Wayland session overrides these).
    qpa_platform = "xcb"

    def _start_display(self, env):
        """Starts the display server and puts what reaches it into env."""
        # X server: -displayfd picks a free display and tells us which.
        rfd, wfd = os.pipe()
        self._procs.append(_spawn(["Xvfb", "-displayfd", str(wfd), "-screen", "0", self.screen,
                                   "-nolisten", "tcp"], env, self._log("xvfb"), pass_fds=(wfd,)))
        os.close(wfd)
        try:
            self.display = ":" + _read_line(rfd, 20, "Xvfb")
        finally:
            os.close(rfd)
        env["DISPLAY"] = self.display

    def _window_mapped(self):
        """Whether the app's window is on the screen, with the keyboard's focus."""
        return _focus_window(self.display, self.app_proc.pid)

    def _attach(self):
        self.app = self.wait_until(self._find_app_root, 30, "the app's accessible root")
        self.window = self.find(self.title, role="frame", scope=self.app, timeout=15)
        self.wait_until(self._window_mapped, 10, "the app's window to be mapped")

    def restart(self):
        """Closes the app if it runs and starts it again on the same HOME (for what
        must survive a restart); returns the exit status of the run that ended."""
        code = self.close_window() if self.app_proc.poll() is None else self.app_proc.returncode
        self.launch()
        self._attach()
        return code

    def launch(self):
        """Starts the app, with its output appended to app.log."""
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM=self.qpa_platform,
                   QT_ACCESSIBILITY="1", **self.extra_env)
        self.exit_code = None
        cmd = [self.binary, *self.args]
        if self.size:
            w, h = self.size
            cmd[1:1] = ["-qwindowgeometry", f"{w}x{h}+0+0"]
        if self.catalogue_url:
            cmd[1:1] = ["--catalogue-url", self.catalogue_url]
        with open(self.app_log_path, "ab") as f:
            f.write(f"--- {' '.join(cmd)}\n".encode())
        self.app_proc = _spawn(cmd, env, self.app_log_path)
        self.app = None

    def _import_atspi(self):
        global pyatspi
        from dogtail.config import config
        config.checkForA11y = False
        config.logDebugToFile = False
        config.logDebugToStdOut = False
        for k in ("actionDelay", "typingDelay", "defaultDelay", "searchBackoffDuration",
                  "runInterval"):
            setattr(config, k, 0)
        config.searchCutoffCount = 1
        import pyatspi  # noqa: F401
        import dogtail.tree  # noqa: F401  (adds the Node helpers to every accessible)

    def _find_app_root(self):
        self._check_app_alive()
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            with contextlib.suppress(Exception):
                if app is not None and app.get_process_id() == self.app_proc.pid:
                    return app
        return None

    def _log(self, what):
        return os.path.join(self.log_dir, f"{what}.log")

    @property
    def app_log_path(self):
        return self._log("app")

    def _wait_proc(self, pred, timeout, what):
        deadline = time.monotonic() + timeout
        while not pred():
            for p in self._procs:
                if p.poll() is not None:
                    raise E2EError(f"{p.args[4]} exited ({p.returncode}) while waiting for {what}")
            if time.monotonic() > deadline:
                raise E2EError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(POLL)

    # ---- teardown ----

    def _teardown(self):
        # A timeout or Ctrl+C arriving now waits until everything is down.
        held = {signal.SIGTERM, signal.SIGINT, signal.SIGALRM}
        old = signal.pthread_sigmask(signal.SIG_BLOCK, held)
        try:
            self._stop_all()
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, old)

    def _stop_all(self):
        if self.app_proc is not None and self.app_proc.poll() is None:
            code = _stop(self.app_proc, 10)
            self.exit_code = code if self.exit_code is None else self.exit_code
        for p in reversed(self._procs):
            _stop(p)
        sweep(MY_IDENTITY)
        if getattr(self, "tmp", None):
            shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- app lifetime ----

    def _check_app_alive(self):
        if self.app_proc.poll() is not None:
            raise E2EError(f"the app exited with {self.app_proc.returncode}; "
                           f"last lines of {self.app_log_path}:\n{_tail(self.app_log_path)}")

    def wait_exit(self, timeout=15):
        """Waits for the app to end by itself; returns its exit status."""
        try:
            self.exit_code = self.app_proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"the app still runs {timeout} s after it was asked to quit") from None
        return self.exit_code

    def ask_to_close(self):
        """Asks the main window to close, as a window manager's close button does;
        does not wait for what the app makes of it."""
        if _send_delete_window(self.display, self.app_proc.pid) == 0:
            raise E2EError("the app has no top-level window to close")

    def close_window(self, timeout=15):
        """Closes the main window as a window manager would; returns the exit status."""
        self.ask_to_close()
        return self.wait_exit(timeout)

    def start_helper(self, cmd, name):
        """Starts a helper program on this session's display and buses (a tray, a
        notification server), ended with the session; its output goes to <name>.log,
        whose path is returned."""
        path = self._log(name)
        self._procs.append(_spawn(cmd, self.env, path))
        return path

    def terminate(self, timeout=15):
        """SIGTERM, as on logout; returns the exit status."""
        self.app_proc.terminate()
        return self.wait_exit(timeout)

    def app_log(self):
        with open(self.app_log_path, errors="replace") as f:
            return f.read()

    # ---- finding ----

    def wait_until(self, predicate, timeout=10, what="a condition"):
        """Polls `predicate` until it returns something truthy, and returns that."""
        deadline = time.monotonic() + timeout
        error = None
        while True:
            try:
                value = predicate()
            except E2EError:
                raise
            except Exception as e:  # the tree changes under us while we look
                value, error = None, e
            if value:
                return value
            if time.monotonic() > deadline:
                last = f" (last error: {type(error).__name__}: {error})" if error else ""
                raise E2EError(f"timed out after {timeout} s waiting for {what}{last}")
            time.sleep(POLL)

    def find_all(self, name=None, role=None, scope=None, showing=True):
        """Every node under `scope` (default: the app) that matches, in tree order.

        `name` is a string (exact), or a callable on the name; `role` an AT-SPI
        role name such as "push button", "list", "label", "page tab"."""
        self._check_app_alive()
        found = []
        stack = [scope or self.app]
        while stack:
            node = stack.pop()
            try:
                if self._matches(node, name, role, showing):
                    found.append(node)
                kids = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(k for k in reversed(kids) if k is not None)
        return found

    @staticmethod
    def _matches(node, name, role, showing):
        if role is not None and node.getRoleName() != role:
            return False
        if name is not None:
            if callable(name) and not name(node.name):
                return False
            if not callable(name) and node.name != name:
                return False
        if showing and not node.getState().contains(pyatspi.STATE_SHOWING):
            return False
        return True

    def find(self, name=None, role=None, timeout=10, scope=None, showing=True):
        """The first matching node, waiting up to `timeout` s for it to appear."""
        what = f"{role or 'node'} named {name!r}" if name is not None else f"a {role}"
        return self.wait_until(lambda: next(iter(self.find_all(name, role, scope, showing)), None),
                               timeout, what)

    def gone(self, name=None, role=None, timeout=10, scope=None):
        """Waits until nothing showing matches."""
        what = f"{role or 'node'} named {name!r} to go away"
        self.wait_until(lambda: not self.find_all(name, role, scope), timeout, what)

    @staticmethod
    def checked(node):
        """Whether a toggle or a checkable menu item is on."""
        return node.getState().contains(pyatspi.STATE_CHECKED)

    def texts(self, scope=None):
        """The names of every showing label under `scope`, in order (handy in asserts)."""
        return [n.name for n in self.find_all(role="label", scope=scope)]

    def dump_tree(self, path=None):
        """Writes the app's accessibility tree (role, name, extents) to tree.txt."""
        path = path or self._log("tree").replace(".log", ".txt")
        lines = []

        def walk(node, depth):
            try:
                try:
                    x, y, w, h = self._extents(node)
                    where = f" {w}x{h}+{x}+{y}"
                except Exception:  # the application node has no extents
                    where = ""
                showing = node.getState().contains(pyatspi.STATE_SHOWING)
                lines.append(f"{'  ' * depth}[{node.getRoleName()}] {node.name!r}"
                             f"{where}{'' if showing else ' (hidden)'}")
                for i in range(node.childCount):
                    walk(node.getChildAtIndex(i), depth + 1)
            except Exception as e:
                lines.append(f"{'  ' * depth}<gone: {e}>")
        if self.app is not None:
            walk(self.app, 0)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path

    # ---- input ----

    @staticmethod
    def _extents(node):
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def visible_box(self, node):
        """The node's extents clipped to every enclosing list and the window: the
        part a person can actually touch."""
        x0, y0, w, h = self._extents(node)
        x1, y1 = x0 + w, y0 + h
        parent = node.parent
        while parent is not None:
            role = parent.getRoleName()
            if role in ("list", "frame", "window", "tree", "table"):
                px, py, pw, ph = self._extents(parent)
                x0, y0, x1, y1 = max(x0, px), max(y0, py), min(x1, px + pw), min(y1, py + ph)
            if role == "application":
                break
            parent = parent.parent
        if x1 <= x0 or y1 <= y0:
            raise E2EError(f"{node.getRoleName()} {node.name!r} is outside the visible area; "
                           "scroll it into view first")
        return x0, y0, x1 - x0, y1 - y0

    def centre(self, node):
        x, y, w, h = self.visible_box(node)
        return x + w // 2, y + h // 2

    def _mouse(self, x, y, event):
        pyatspi.Registry.generateMouseEvent(int(x), int(y), event)

    def point(self, x, y):
        self._mouse(x, y, "abs")

    def settled(self, node, timeout=3):
        """Waits until the node stops moving (a page sliding in, a list coasting),
        so a click lands where the node will be, not where it was."""
        last = [None]

        def still():
            now = self._extents(node)
            same, last[0] = now == last[0], now
            return same
        self.wait_until(still, timeout, f"{node.getRoleName()} {node.name!r} to stop moving")
        return node

    def click(self, node, settle=0.1):
        """A real left click at the centre of the node's visible part."""
        self.settled(node)
        x, y = self.centre(node)
        self.point(x, y)
        time.sleep(0.03)  # hover first, as a hand would
        self._mouse(x, y, "b1p")
        time.sleep(0.05)
        self._mouse(x, y, "b1r")
        time.sleep(settle)

    def right_click(self, node, settle=0.1):
        """A real right click at the centre of the node's visible part (a context menu)."""
        self.settled(node)
        x, y = self.centre(node)
        self.point(x, y)
        time.sleep(0.03)
        self._mouse(x, y, "b3p")
        time.sleep(0.05)
        self._mouse(x, y, "b3r")
        time.sleep(settle)

    def click_found(self, name=None, role=None, timeout=10, scope=None):
        """Finds a node and clicks it. A node that leaves the tree before the click
        (a screen's part made anew when its data arrives) is found again, not missed."""
        deadline = time.monotonic() + timeout
        while True:
            node = self.find(name, role, max(POLL, deadline - time.monotonic()), scope)
            try:
                return self.click(node)
            except Exception:
                if self._in_tree(node) or time.monotonic() > deadline:
                    raise

    @staticmethod
    def _in_tree(node):
        try:
            node.getRoleName()
            return True
        except Exception:  # the application let go of it
            return False

    def scroll(self, list_node, dy, settle=0.4):
        """Turns the wheel over `list_node` by `dy` notches; positive moves further
        down the list."""
        x, y = self.centre(list_node)
        self.point(x, y)
        button = "b5c" if dy > 0 else "b4c"
        for _ in range(abs(int(dy))):
            self._mouse(x, y, button)
            time.sleep(0.03)
        time.sleep(settle)  # let the flick come to rest

    def scroll_to(self, list_node, name, role=None, max_notches=60, dy=1):
        """Scrolls `list_node` until a row matching name/role lies wholly in its
        box, and returns that row."""
        lx, ly, lw, lh = self._extents(list_node)
        for _ in range(max_notches + 1):
            for row in self.find_all(name, role, scope=list_node):
                x, y, w, h = self._extents(row)
                if y >= ly and y + h <= ly + lh:
                    return row
            self.scroll(list_node, dy, settle=0.25)
        raise E2EError(f"no {role or 'row'} named {name!r} came into view in the list "
                       f"after {max_notches} wheel notches")

    def drag(self, node, dx, dy, steps=20, duration=0.4, hold=0.1):
        """Press at the node's centre, move by (dx, dy) at a hand's pace, release
        (pull-to-refresh is drag(list, 0, 300))."""
        x, y = self.centre(node)
        self.point(x, y)
        time.sleep(0.03)
        self._mouse(x, y, "b1p")
        for i in range(1, steps + 1):
            time.sleep(duration / steps)
            self.point(x + dx * i / steps, y + dy * i / steps)
        time.sleep(hold)
        self._mouse(x + dx, y + dy, "b1r")
        time.sleep(0.1)

    def key(self, name, settle=0.1):
        """Presses and releases a key by its X keysym name ("Escape", "Return",
        "Left", "a"), with modifiers held if named ("ctrl+f", "alt+Left"); the pointer goes over the window first, since without a window
        manager the keyboard follows the pointer."""
        import gi
        gi.require_version("Gdk", "3.0")
        from gi.repository import Gdk
        *held, name = name.split("+") if len(name) > 1 else [name]
        sym = Gdk.keyval_from_name(name)
        if not sym or sym == 0xFFFFFF:
            raise E2EError(f"unknown key name {name!r}")
        # Modifiers by their keycodes in the X server's default map.
        codes = [{"ctrl": 37, "shift": 50, "alt": 64}[m.lower()] for m in held]
        self.point(*self.centre(self.window))
        time.sleep(0.03)
        for code in codes:
            pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
        for code in reversed(codes):
            pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_RELEASE)
        time.sleep(settle)

    def window_geometry(self):
        """The main window's (x, y, width, height) on the X screen."""
        return _window_geometry(self.display, self.app_proc.pid)

    def move_window(self, x, y, width, height):
        """Moves and resizes the main window, as a person would by its frame."""
        _move_resize_window(self.display, self.app_proc.pid, x, y, width, height)

    def type(self, text, settle=0.1):
        """Types text a character at a time, each by its own keysym (Chinese too,
        with no input method in between), into whatever has the keyboard focus."""
        import gi
        gi.require_version("Gdk", "3.0")
        from gi.repository import Gdk
        self.point(*self.centre(self.window))
        for c in text:
            pyatspi.Registry.generateKeyboardEvent(Gdk.unicode_to_keyval(ord(c)), None, pyatspi.KEY_SYM)
            time.sleep(0.03)
        time.sleep(settle)

    # ---- pictures ----

    def screenshot(self, name):
        """Saves the app window as build/screenshots/<name>.png and returns the path."""
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        path = os.path.join(SCREENSHOT_DIR, f"{name}.png")
        crop = []
        with contextlib.suppress(Exception):
            x, y, w, h = self._extents(self.window)
            if w > 0 and h > 0:
                crop = ["-crop", f"{w}x{h}+{max(x, 0)}+{max(y, 0)}", "+repage"]
        r = subprocess.run(["import", "-display", self.display, "-window", "root", *crop, path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=30)
        if r.returncode != 0:
            raise E2EError(f"screenshot {name} failed: {r.stderr.decode(errors='replace').strip()}")
        return path
