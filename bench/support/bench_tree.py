"""What every benchmark script starts from: the source tree and its build folder,
the programs it runs built there, and its figures read off the command line."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build")


def build(*targets):
    subprocess.run(["cmake", "--build", BUILD, "--target", *targets], check=True, stdout=subprocess.DEVNULL)


def bench_program(name):
    """A benchmark program built in the build folder."""
    return os.path.join(BUILD, "bench", name)


def before_program(name):
    """Another tree's build of a benchmark program (say, before a change), to run in the
    same run as this tree's: the path in BENCH_<NAME>_BEFORE (`bench_memory` reads
    BENCH_MEMORY_BEFORE), or None."""
    return os.environ.get(f"BENCH_{name.removeprefix('bench_').upper()}_BEFORE") or None


def arguments(*defaults):
    """The command line's values in order, each of its default's type; the default
    where the line stops before it."""
    given = sys.argv[1:]
    return [type(default)(given[i]) if i < len(given) else default for i, default in enumerate(defaults)]
