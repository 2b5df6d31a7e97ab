"""Resident memory of a process, as /proc reports it."""
import subprocess
import time


def resident_kib(pid, field="VmRSS"):
    """The process's resident memory now (VmRSS), or its peak so far (VmHWM), in KiB."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith(field + ":"))


def resident_at(cmd, env, moments):
    """Starts `cmd`, reads its resident KiB at each of `moments` (seconds after the
    start, rising), and stops it."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.monotonic()
    try:
        readings = []
        for moment in moments:
            time.sleep(max(0.0, start + moment - time.monotonic()))
            readings.append(resident_kib(proc.pid))
        return readings
    finally:
        proc.terminate()
        proc.wait(timeout=15)


def resident_after(cmd, env, seconds):
    """Starts `cmd`, reads its resident KiB after `seconds`, and stops it."""
    return resident_at(cmd, env, [seconds])[0]
