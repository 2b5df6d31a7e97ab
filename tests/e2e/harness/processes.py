"""Processes the harness starts, and how it finds and ends them all (daemons that fork away included); the demo catalogue server."""

import contextlib
import os
import select
import signal
import subprocess
import time
from .base import SOURCE_DIR, LOG_DIR, POLL, MARK, E2EError, log


# --- processes -----------------------------------------------------------------

def _identity(pid):
    """pid plus start time: unique even when pids are reused."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read()
    except OSError:
        return None
    return f"{pid}.{stat.rsplit(b')', 1)[1].split()[19].decode()}"


MY_IDENTITY = _identity(os.getpid())


def _marked():
    """Yields (pid, owner identity) of every live process carrying MARK."""
    key = MARK.encode() + b"="
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        for kv in env:
            if kv.startswith(key):
                yield int(entry), kv[len(key):].decode(errors="replace")
                break


def _kill_all(pids, grace=3.0):
    pids = set(pids)
    for pid in pids:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + grace
    while pids and time.monotonic() < deadline:
        pids = {p for p in pids if _alive(p)}
        time.sleep(POLL)
    for pid in pids:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGKILL)


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except OSError:
        return False


def sweep(owner):
    """Ends every process started on behalf of `owner` (an identity)."""
    _kill_all(pid for pid, who in _marked() if who == owner)


def sweep_stale():
    """Ends processes left by runs whose owner no longer exists (e.g. SIGKILLed)."""
    stale = []
    for pid, who in _marked():
        owner_pid = who.split(".", 1)[0]
        if owner_pid.isdigit() and _identity(int(owner_pid)) != who:
            stale.append(pid)
    if stale:
        log(f"ending {len(stale)} process(es) left by an earlier run")
        _kill_all(stale)


def _spawn(cmd, env, log_path=None, **kw):
    """Starts cmd in its own session (a terminal's Ctrl+C reaches only the harness,
    which then tears down in order) and has the kernel end it if we die."""
    out = open(log_path, "ab") if log_path else subprocess.DEVNULL
    try:
        return subprocess.Popen(["setpriv", "--pdeathsig", "TERM", "--", *cmd], env=env,
                                stdin=subprocess.DEVNULL, stdout=kw.pop("stdout", out),
                                stderr=out, start_new_session=True, **kw)
    finally:
        if log_path:
            out.close()


def _stop(proc, grace=5.0):
    """SIGTERM, then SIGKILL after `grace` seconds; returns the exit status."""
    if proc is None:
        return None
    if proc.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            proc.terminate()
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return proc.returncode


def _read_line(fd, timeout, what):
    buf = b""
    deadline = time.monotonic() + timeout
    while not buf.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise E2EError(f"{what} did not start within {timeout} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise E2EError(f"{what} exited before it was ready")
        buf += chunk
    return buf.decode().strip()


# --- demo catalogue server -------------------------------------------------------

@contextlib.contextmanager
def demo_server(port=None):
    """Serves the demo catalogue on its own port (not the developer's 8686) and
    yields its address; stops it afterwards if this run started it."""
    port = int(port or os.environ.get("QUILMER_E2E_DEMO_PORT", 18686))
    script = os.path.join(SOURCE_DIR, "demo", "serve.sh")
    env = dict(os.environ, DEMO_PORT=str(port))
    os.makedirs(LOG_DIR, exist_ok=True)
    log_path = os.path.join(LOG_DIR, "demo.log")
    # Names the run that started the server, so a server left by a killed run is
    # stopped by the next one, while one a developer started stays up.
    owner_file = os.path.join(LOG_DIR, f"demo-{port}.owner")
    previous = ""
    with contextlib.suppress(OSError), open(owner_file) as f:
        previous = f.read().strip()
    running = subprocess.run([script, "status"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode == 0
    left_by_killed_run = running and previous and _identity(int(previous.split(".")[0])) != previous
    ours = not running or left_by_killed_run
    if ours:
        with open(owner_file, "w") as f:
            f.write(MY_IDENTITY)
    if not running:
        log(f"starting the demo catalogue on port {port} (the first time generates it)")
        with open(log_path, "ab") as out:
            if subprocess.run([script, "start"], env=env, stdout=out, stderr=out).returncode != 0:
                subprocess.run([script, "stop"], env=env, stdout=out, stderr=out)
                os.remove(owner_file)
                raise E2EError(f"demo/serve.sh start failed on port {port}; see {log_path}:\n"
                               + _tail(log_path))
    try:
        yield f"http://127.0.0.1:{port}"
    finally:
        if ours:
            with open(log_path, "ab") as out:
                subprocess.run([script, "stop"], env=env, stdout=out, stderr=out)
            with contextlib.suppress(OSError):
                os.remove(owner_file)


def _tail(path, lines=20):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""
