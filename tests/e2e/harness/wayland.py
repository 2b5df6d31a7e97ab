"""One app run under Wayland: Weston's headless compositor in place of Xvfb, the
same session and accessibility buses. The headless compositor has no seat (no
pointer, no keyboard), so a press is the accessible action of the node, and a
picture is the compositor's own screenshot of its output."""

import glob
import os
import shutil
import subprocess
import time
from .base import SCREENSHOT_DIR, E2EError
from .processes import _spawn
from .session import Session

SOCKET = "wayland-quilmer"
# No panel, no clock, no input method: nothing of the shell's in the screenshots.
WESTON_INI = """[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff303030
[input-method]
path=
"""


class WaylandSession(Session):
    qpa_platform = "wayland"

    def __init__(self, binary, catalogue_url, width=1024, height=768, env=None, **kw):
        # Qt 6.4's Wayland text input reads the seat's keyboard, which a compositor
        # without a seat does not have: the compose input method reads none.
        super().__init__(binary, catalogue_url, size=None, env={"QT_IM_MODULE": "compose", **(env or {})}, **kw)
        self.width, self.height = width, height

    def _start_display(self, env):
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        # Pixman: the GL renderer reads back nothing on a headless output.
        self._procs.append(_spawn(["weston", "--backend=headless-backend.so", "--use-pixman",
                                   f"--width={self.width}", f"--height={self.height}", f"--socket={SOCKET}",
                                   f"--config={config}", "--debug"],  # --debug lets the screenshooter in
                                  env, self._log("weston")))
        socket = os.path.join(env["XDG_RUNTIME_DIR"], SOCKET)
        self._wait_proc(lambda: os.path.exists(socket), 20, "the compositor's socket")
        env["WAYLAND_DISPLAY"] = SOCKET

    def _window_mapped(self):
        import pyatspi
        return self.window.getState().contains(pyatspi.STATE_SHOWING)

    def click(self, node, settle=0.1):
        """Presses the node through its accessible action (no pointer here)."""
        self.settled(node)
        node.queryAction().doAction(0)
        time.sleep(settle)

    def screenshot(self, name):
        """Saves the compositor's output as build/screenshots/<name>.png."""
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        work = os.path.join(self.tmp, "shots")
        os.makedirs(work, exist_ok=True)
        done = subprocess.run(["weston-screenshooter"], cwd=work, env=self.env, capture_output=True, text=True,
                              timeout=30)
        shots = glob.glob(os.path.join(work, "*.png"))
        if done.returncode != 0 or not shots:
            raise E2EError(f"screenshot {name} failed: {done.stderr.strip()}")
        path = os.path.join(SCREENSHOT_DIR, f"{name}.png")
        shutil.move(shots[0], path)
        return path
