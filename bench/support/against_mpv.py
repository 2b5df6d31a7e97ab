"""Shared by the playback benchmarks: runs a player (ours or the mpv command) on
an address of a demo catalogue served on a port of its own, reads the time to its
first output from what it prints, then samples its CPU time over SAMPLE_S seconds
of playback (the whole process, 1 s after its first output)."""
import contextlib
import os
import statistics
import subprocess
import threading
import time

from bench_tree import BUILD, ROOT

SAMPLE_S = 10
TICKS = os.sysconf("SC_CLK_TCK")


@contextlib.contextmanager
def demo_catalogue(port):
    """Serves the demo catalogue on `port` and yields its base address."""
    env = dict(os.environ, DEMO_PORT=str(port))
    serve = os.path.join(ROOT, "demo", "serve.sh")
    demo_dir = os.path.join(BUILD, f"demo-{port}")
    subprocess.run([serve, "start", demo_dir], env=env, check=True, stdout=subprocess.DEVNULL)
    try:
        yield f"http://127.0.0.1:{port}"
    finally:
        subprocess.run([serve, "stop", demo_dir], env=env, stdout=subprocess.DEVNULL)


def mpv_marker(text):
    """Reads mpv's --msg-time stamp (ms since its start) off the line that says `text`."""
    def marker(line):
        if text in line:
            return float(line.split("]")[0].strip("[ ")) * 1000
        return None
    return marker


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def measure(cmd, marker, env, sample_s=SAMPLE_S):
    """(ms to the first output, CPU share while playing) of one run of `cmd`."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    found = []

    def read():
        for line in proc.stdout:
            if not found:
                value = marker(line)
                if value is not None:
                    found.append(value)
    threading.Thread(target=read, daemon=True).start()
    deadline = time.monotonic() + 30
    while not found and time.monotonic() < deadline and proc.poll() is None:
        time.sleep(0.01)
    try:
        if not found:
            return float("nan"), float("nan")
        time.sleep(1)
        before, start = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(sample_s)
        return found[0], (cpu_seconds(proc.pid) - before) / (time.monotonic() - start)
    finally:
        proc.terminate()
        proc.wait(timeout=15)


def compare(runs, addresses, players, env, sample_s=SAMPLE_S):
    """Runs every player on every address `runs` times, interleaved; prints medians,
    each player's against the last one's."""
    results = {(kind, who): ([], []) for kind in addresses for who in players}
    for _ in range(runs):
        for kind, url in addresses.items():
            for who, make in players.items():
                cmd, marker = make(url)
                first, cpu = measure(cmd, marker, env, sample_s)
                results[kind, who][0].append(first)
                results[kind, who][1].append(cpu)
    print(f"runs: {runs} each, medians")
    # The last player is the reference the others are measured against.
    *ours, theirs = list(players)
    for kind in addresses:
        b_first, b_cpu = (statistics.median(v) for v in results[kind, theirs])
        for who in ours:
            a_first, a_cpu = (statistics.median(v) for v in results[kind, who])
            print(f"{kind}: first output {who} {a_first:.0f} ms, {theirs} {b_first:.0f} ms "
                  f"(ratio {a_first / b_first:.2f}, difference {a_first - b_first:+.0f} ms); "
                  f"CPU {who} {a_cpu * 100:.1f} %, {theirs} {b_cpu * 100:.1f} %, ratio {a_cpu / b_cpu:.2f}")
