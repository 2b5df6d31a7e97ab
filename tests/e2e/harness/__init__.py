"""End-to-end harness: runs the real quilmer binary on a private X server, session
bus and accessibility bus, drives it through the accessibility tree with real
pointer and key events, and keeps screenshots and logs in the build directory.

A scenario is a function taking a Session. A test script lists its scenarios and
calls run_scenarios(); each scenario runs in a child process of its own, because
the AT-SPI client library binds to one accessibility bus per process.

The parts: base (paths, E2EError), processes (spawning, sweeping, the demo server),
display (X11), session (one app run and its input), runner (the scenarios).
"""

from .base import E2EError, log  # noqa: F401
from .processes import demo_server, free_port  # noqa: F401
from .runner import binary_path, run_scenarios  # noqa: F401
from .session import Session  # noqa: F401
