#!/usr/bin/python3
"""An endless catalogue answer, as a hostile server would send it: the live list's
items without end at RATE MB/s, no length announced. `bench_sync` (the app's services,
no window) downloads it until it gives it up (by the size limit, 1 GiB by default, or
the rate rule); the figure is its peak resident memory against its own before the
download (its bare peak, the app's services made), in the same run; with
BENCH_SYNC_BEFORE, another tree's program in the same runs, interleaved.

    bench/sync/endless.py [RUNS=3] [RATE_MB_PER_S=50]
"""
import http.server
import os
import socketserver
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from bench_tree import arguments, bench_program, build  # noqa: E402

runs, rate = arguments(3, 50.0)
build("bench_sync")
ITEM = '{"id":1,"title":"王明道直播1","url":"https://live.example.org/1.m3u8"},'.encode()
PIECE = ITEM * (256 * 1024 // len(ITEM))


class Endless(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Connection", "close")
        self.end_headers()
        start, sent = time.monotonic(), 0
        try:
            self.wfile.write(b'{"ret":200,"data":[')
            while True:
                self.wfile.write(PIECE)
                sent += len(PIECE)
                ahead = sent / (rate * 1e6) - (time.monotonic() - start)
                if ahead > 0:
                    time.sleep(ahead)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def download(program, url):
    """(bare peak MiB, peak MiB, seconds, why it was given up) of one run."""
    start = time.monotonic()
    done = subprocess.run([program, "--sync", url, "live"], capture_output=True, text=True, timeout=1200,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    seconds = time.monotonic() - start
    values = dict(line.split(" ", 1) for line in done.stdout.splitlines() if " " in line)
    why = (done.stderr.strip().splitlines() or ["not given up"])[-1]
    return int(values["bare_peak_rss_kib"]) / 1024, int(values["peak_rss_kib"]) / 1024, seconds, why


server = Server(("127.0.0.1", 0), Endless)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = f"http://127.0.0.1:{server.server_address[1]}"
programs = {"this tree": bench_program("bench_sync")}
if os.environ.get("BENCH_SYNC_BEFORE"):
    programs["tree before"] = os.environ["BENCH_SYNC_BEFORE"]
results = {name: [] for name in programs}
for _ in range(runs):
    for name, program in programs.items():
        results[name].append(download(program, url))
server.shutdown()

print(f"endless live answer at {rate:g} MB/s, runs: {runs} (medians)")
for name, rows in results.items():
    bare, peak, seconds = (statistics.median(r[i] for r in rows) for i in range(3))
    print(f"{name}: given up after {seconds:.1f} s ({rows[-1][3]})")
    print(f"  peak {peak:.1f} MiB against {bare:.1f} MiB before the download: +{peak - bare:.1f} MiB, "
          f"ratio {peak / bare:.2f} (target: within 64 MB)")
