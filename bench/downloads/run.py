#!/usr/bin/python3
"""A download over loopback: the app's engine (`bench_downloads --download`: the
download queue, its record in a real library.db) against `curl` fetching the same
file from the same server (`bench_downloads --serve`), interleaved, each into the
same folder. Figures: throughput as a ratio to curl's, the interface thread's
longest stall during the download, and resident memory at the first tenth of the
file, at its end and at its peak (flat: it must not grow with the file).

    bench/downloads/run.py [RUNS=5] [MEGABYTES=1024]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from bench_tree import BUILD, arguments, bench_program, build  # noqa: E402

runs, megabytes = arguments(5, 1024)
size = megabytes * 1024 * 1024
build("bench_downloads")
program = bench_program("bench_downloads")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")

server = subprocess.Popen([program, "--serve", str(size)], stdout=subprocess.PIPE, text=True, env=env)
try:
    port = server.stdout.readline().split()[1]
    url = f"http://127.0.0.1:{port}/file"
    work = tempfile.mkdtemp(prefix="bench-downloads-", dir=BUILD)
    app, curl = [], []
    for _ in range(runs):
        folder = os.path.join(work, "run")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        start = time.monotonic()
        subprocess.run(["curl", "-s", "-f", "-o", os.path.join(folder, "curl.bin"), url], check=True, timeout=600)
        curl.append(time.monotonic() - start)
        os.remove(os.path.join(folder, "curl.bin"))
        done = subprocess.run([program, "--download", url, folder], capture_output=True, text=True, env=env,
                              timeout=600, check=True)
        values = dict(line.split(" ", 1) for line in done.stdout.splitlines())
        if int(values["bytes"]) != size:
            raise SystemExit(f"the app downloaded {values['bytes']} bytes of {size}")
        app.append(values)
    shutil.rmtree(work, ignore_errors=True)
finally:
    server.terminate()
    server.wait(timeout=15)

app_seconds = statistics.median(float(v["seconds"]) for v in app)
curl_seconds = statistics.median(curl)
mib = lambda key: statistics.median(int(v[key]) for v in app) / 1024  # noqa: E731
print(f"{megabytes} MiB over loopback, runs: {runs} (medians)")
print(f"throughput: app {megabytes / app_seconds:.0f} MiB/s, curl {megabytes / curl_seconds:.0f} MiB/s, "
      f"ratio {curl_seconds / app_seconds:.2f} (curl's time includes its start)")
print(f"longest interface-thread stall: {statistics.median(float(v['longest_stall_ms']) for v in app):.1f} ms "
      f"(slowest {max(float(v['longest_stall_ms']) for v in app):.1f})")
print(f"resident memory: before {mib('rss_before_kib'):.1f} MiB, at a tenth {mib('rss_at_tenth_kib'):.1f} MiB, "
      f"at the end {mib('rss_end_kib'):.1f} MiB, peak {mib('peak_rss_kib'):.1f} MiB")
