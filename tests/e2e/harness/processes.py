"""Processes the harness starts, and how it finds and ends them all (daemons that fork away included); the demo catalogue server."""

import contextlib
import os
import select
import shutil
import signal
import socket
import subprocess
import time
from .base import SOURCE_DIR, BINARY_DIR, LOG_DIR, POLL, MARK, E2EError, log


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

def free_port():
    """A port nothing listens on now, for a server the run starts itself."""
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def _serve(command, port, outdir, out):
    return subprocess.run([os.path.join(SOURCE_DIR, "demo", "serve.sh"), command, outdir],
                          env=dict(os.environ, DEMO_PORT=str(port)), stdout=out, stderr=out).returncode


def _owner_file(port):
    return os.path.join(LOG_DIR, f"demo-{port}.owner")


def _claim(port, outdir, fresh):
    """Names the run that serves `port` (and from where), so a server left by a
    killed run is stopped by a later one, while one a developer started stays up."""
    with open(_owner_file(port), "w") as f:
        f.write(f"{MY_IDENTITY}\n{outdir}\n{'fresh' if fresh else 'kept'}\n")


def _stop_served(port, outdir, fresh, out):
    _serve("stop", port, outdir, out)
    if fresh:
        shutil.rmtree(outdir, ignore_errors=True)
    with contextlib.suppress(OSError):
        os.remove(_owner_file(port))


def _stop_servers_of_killed_runs(out):
    with contextlib.suppress(OSError):
        for name in os.listdir(LOG_DIR):
            port = name[len("demo-"):-len(".owner")]
            if not (name.startswith("demo-") and name.endswith(".owner") and port.isdigit()):
                continue
            with contextlib.suppress(OSError, ValueError), open(os.path.join(LOG_DIR, name)) as f:
                owner, outdir, kind = f.read().split("\n")[:3]
                if _identity(int(owner.split(".")[0])) != owner:
                    log(f"stopping the demo catalogue an earlier run left on port {port}")
                    _stop_served(int(port), outdir, kind == "fresh", out)


@contextlib.contextmanager
def demo_server(port_variable="QUILMER_E2E_DEMO_PORT"):
    """Serves the demo catalogue (never on the developer's 8686) and yields its
    address; stops it afterwards if this run started it. On the port the variable
    names, if set: a server already running there is used as it is, and the
    catalogue generated for that port is kept under the build folder for the next
    run. Otherwise on a free port, in a folder of its own that goes with the server,
    so runs side by side on one machine never meet."""
    os.makedirs(LOG_DIR, exist_ok=True)
    log_path = os.path.join(LOG_DIR, "demo.log")
    with open(log_path, "ab") as out:
        _stop_servers_of_killed_runs(out)
        chosen = os.environ.get(port_variable)
        tries = 1 if chosen else 3  # a free port may be taken before nginx binds it
        for attempt in range(tries):
            port = int(chosen) if chosen else free_port()
            fresh = not chosen
            outdir = os.path.join(BINARY_DIR, f"e2e-demo-{port}" if fresh else f"demo-{port}")
            if not fresh and _serve("status", port, outdir, subprocess.DEVNULL) == 0:
                yield f"http://127.0.0.1:{port}"  # someone else's; left running
                return
            _claim(port, outdir, fresh)
            log(f"starting the demo catalogue on port {port} (generating it if it is new)")
            if _serve("start", port, outdir, out) == 0:
                break
            _stop_served(port, outdir, fresh, out)
            if attempt == tries - 1:
                raise E2EError(f"demo/serve.sh start failed on port {port}; see {log_path}:\n"
                               + _tail(log_path))
    try:
        yield f"http://127.0.0.1:{port}"
    finally:
        with open(log_path, "ab") as out:
            _stop_served(port, outdir, fresh, out)


def _tail(path, lines=20):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""
