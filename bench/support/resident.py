"""Resident memory of a process, as /proc reports it."""
import subprocess
import time


def resident_kib(pid):
    """The process's resident memory now (VmRSS), in KiB."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS"))


def resident_after(cmd, env, seconds):
    """Starts `cmd`, reads its resident KiB after `seconds`, and stops it."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(seconds)
        return resident_kib(proc.pid)
    finally:
        proc.terminate()
        proc.wait(timeout=15)
