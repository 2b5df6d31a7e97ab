"""Running scenarios: each in a child process of its own, with its session, its time limit and its evidence on failure."""

import contextlib
import os
import signal
import subprocess
import sys
import time
import traceback
from .base import BINARY_DIR, SCREENSHOT_DIR, PYTHON, E2EError
from .processes import sweep_stale, _stop, demo_server, _tail
from .session import Session


# --- running scenarios -----------------------------------------------------------

def binary_path():
    return os.path.join(BINARY_DIR, "quilmer")


def quilmer_session(name):
    """The default: the built app against the demo catalogue the parent serves."""
    binary = binary_path()
    if not os.access(binary, os.X_OK):
        raise E2EError(f"{binary} is missing; build the project first")
    return Session(binary, os.environ["QUILMER_E2E_CATALOGUE_URL"], name=name)


def _run_child(scenario, make_session, timeout):
    """Runs one scenario in this process; returns the exit status for the parent."""
    def stop(signum, _frame):
        raise E2EError(f"stopped by signal {signal.Signals(signum).name}")

    def too_long(*_):
        raise E2EError(f"scenario took longer than {timeout} s")
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGALRM, too_long)
    signal.alarm(timeout)

    name = scenario.__name__
    session = None
    try:
        session = make_session(name)
        with session:
            try:
                scenario(session)
            except BaseException:
                # Evidence first, while the app is still up.
                with contextlib.suppress(Exception):
                    session.screenshot(f"{name}-failure")
                with contextlib.suppress(Exception):
                    session.dump_tree()
                raise
    except BaseException as e:
        signal.alarm(0)
        reason = str(e) if isinstance(e, E2EError) else "".join(
            traceback.format_exception(type(e), e, e.__traceback__))
        print(f"FAIL {name}: {reason}", flush=True)
        if session:
            print(f"     logs in {session.log_dir}, screenshots in {SCREENSHOT_DIR}", flush=True)
            if "the app exited" not in str(e):
                tail = _tail(session.app_log_path, 15)
                if tail:
                    print("     last lines of app.log:\n" + tail, flush=True)
        return 1
    signal.alarm(0)
    return 0


def run_scenarios(scenarios, make_session=None, timeout=120):
    """Entry point of a test script: `script.py [NAME...]` runs the named scenarios
    (default: all), each in a process of its own with a fresh session from
    `make_session(name)` (default: the app against a demo catalogue started here
    once for all of them), and ends with 'N passed, N failed'."""
    by_name = {s.__name__: s for s in scenarios}
    child = os.environ.get("QUILMER_E2E_SCENARIO")
    if child:
        sys.exit(_run_child(by_name[child], make_session or quilmer_session, timeout))

    wanted = sys.argv[1:] or list(by_name)
    unknown = [n for n in wanted if n not in by_name]
    if unknown:
        print(f"unknown scenario(s) {', '.join(unknown)}; known: {', '.join(by_name)}")
        sys.exit(2)

    def stop(signum, _frame):
        raise KeyboardInterrupt(signal.Signals(signum).name)
    signal.signal(signal.SIGTERM, stop)

    sweep_stale()
    passed = failed = 0
    try:
        with contextlib.ExitStack() as stack:
            env = dict(os.environ)
            if make_session is None and "QUILMER_E2E_CATALOGUE_URL" not in env:
                env["QUILMER_E2E_CATALOGUE_URL"] = stack.enter_context(demo_server())
            for name in wanted:
                started = time.monotonic()
                proc = subprocess.Popen(["setpriv", "--pdeathsig", "TERM", "--", PYTHON,
                                         os.path.abspath(sys.argv[0])],
                                        env=dict(env, QUILMER_E2E_SCENARIO=name))
                try:
                    code = proc.wait(timeout + 30)
                except subprocess.TimeoutExpired:
                    print(f"FAIL {name}: no result within {timeout + 30} s; killed", flush=True)
                    _stop(proc, 15)
                    code = 1
                finally:
                    _stop(proc, 15)
                    sweep_stale()  # whatever the scenario process could not end itself
                if code == 0:
                    passed += 1
                    print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
                else:
                    failed += 1
    except KeyboardInterrupt as e:
        print(f"interrupted ({e}); everything started was stopped", flush=True)
        failed += 1
    except E2EError as e:
        print(f"FAIL: {e}", flush=True)
        failed += 1
    print(f"{passed} passed, {failed} failed", flush=True)
    sys.exit(1 if failed else 0)
