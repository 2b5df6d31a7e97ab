"""A program the benchmarks that drive a real window start and watch: held to the
measured cores, Qt's render loop timing lines counted as its frames, the rest of
what it prints kept as its log; its CPU and frames sampled over a span."""
import subprocess
import sys
import threading
import time

from against_mpv import cpu_seconds


class DrivenProgram:
    def __init__(self, cmd, env, cores, logging_rules=""):
        rules = ";".join(r for r in ("qt.scenegraph.time.renderloop=true", logging_rules) if r)
        self.proc = subprocess.Popen(["taskset", "-c", cores, *cmd], env=dict(env, QT_LOGGING_RULES=rules),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True, errors="replace")
        self.frames = 0
        self.log = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            if "frame rendered" in line.lower():
                self.frames += 1
            else:
                self.log.append(line)

    def sample(self, seconds):
        """(CPU share of one core, frames per second) over the next `seconds`."""
        cpu, frames, start = cpu_seconds(self.proc.pid), self.frames, time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - start
        return (cpu_seconds(self.proc.pid) - cpu) / elapsed, (self.frames - frames) / elapsed

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def wait_until(check, timeout, what, screenshot=None):
    """Waits for `check`, or ends the run saying what did not happen (and saving the
    app's 420x780 corner of the screen as `screenshot`, if given)."""
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() > deadline:
            if screenshot:
                subprocess.run(["import", "-window", "root", "-crop", "420x780+0+0", screenshot], check=False)
                sys.exit(f"{what} did not happen within {timeout} s (the screen as it was: {screenshot})")
            sys.exit(f"{what} did not happen within {timeout} s")
        time.sleep(0.2)
