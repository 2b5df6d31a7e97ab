"""A private D-Bus session bus for the programs a benchmark runs, as a desktop
session has one (without one, libdbus goes looking for a bus by starting
`dbus-launch`, which a desktop never pays for)."""
import subprocess


def session_bus():
    """The bus's process (terminate it at the end) and its address."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return bus, bus.stdout.readline().strip()
