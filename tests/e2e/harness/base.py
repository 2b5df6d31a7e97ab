"""What every part of the harness shares: where things are, and the error a failed step raises."""

import os
import time


SOURCE_DIR = os.environ.get("QUILMER_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", ".."))
BINARY_DIR = os.environ.get("QUILMER_BINARY_DIR") or os.path.join(SOURCE_DIR, "build")
SCREENSHOT_DIR = os.path.join(BINARY_DIR, "screenshots")
LOG_DIR = os.path.join(BINARY_DIR, "e2e-logs")
PYTHON = "/usr/bin/python3"  # the one with the gi and pyatspi bindings
SCREEN = "1280x900x24"
POLL = 0.05

# Every process a run starts carries this variable, set to its owner's identity,
# so teardown finds daemons that forked away and a later run finds what a killed
# run left behind.
MARK = "QUILMER_E2E_OWNER"


class E2EError(AssertionError):
    """A scenario step that did not happen; its message is the reason shown."""


def log(msg):
    print(f"[e2e {time.strftime('%H:%M:%S')}] {msg}", flush=True)
