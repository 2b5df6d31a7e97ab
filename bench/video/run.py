#!/usr/bin/python3
"""Video benchmark: time to the first picture and CPU per second of playback, of
the app's video player against the `mpv` command with the same options, on the
same addresses of the demo catalogue (a 10 s MP4 and the live HLS stream), in
the same run (medians of RUNS runs each, interleaved).

    DISPLAY=:N bench/video/run.py [RUNS=5]

First picture: ours from the player's creation (mpv created and started, the
render context attached, the item opened) to its first picture drawn in the Qt
Quick window; mpv's from its process start to its "first video frame shown".
CPU: user+system time of the whole process over 10 s of playback, from 1 s after
the first picture, per second of playback. Both draw with OpenGL into a 420x236
window, decode in software and send the sound to mpv's null output.
"""
import os
import statistics
import subprocess
import sys
import threading
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.join(root, "build")
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
port = "18692"
demo_dir = os.path.join(build, "demo-" + port)
base = "http://127.0.0.1:" + port
addresses = {"mp4": base + "/media/video/11.mp4", "live": base + "/live/stream.m3u8"}
SAMPLE_S = 10
TICKS = os.sysconf("SC_CLK_TCK")

subprocess.run(["cmake", "--build", build, "--target", "bench_video"], check=True, stdout=subprocess.DEVNULL)
env = dict(os.environ, QUILMER_AUDIO_OUTPUT="null", DEMO_PORT=port)


def ours(url):
    return [os.path.join(build, "bench", "bench_video"), url, "420x236"], \
        lambda line: float(line.split()[1]) if line.startswith("first-frame-ms") else None


def mpv(url):
    def marker(line):
        if "first video frame after restart shown" in line:
            return float(line.split("]")[0].strip("[ ")) * 1000
        return None
    return ["mpv", "--no-config", "--ytdl=no", "--load-scripts=no", "--osc=no", "--msg-time", "--msg-level=cplayer=v",
            "--vo=gpu", "--gpu-context=x11egl", "--hwdec=no", "--ao=null", "--geometry=420x236", "--loop-file=inf",
            "--keep-open=yes", url], marker


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def measure(make, url):
    cmd, marker = make(url)
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    found = []

    def read():
        for line in proc.stdout:
            if not found:
                value = marker(line)
                if value is not None:
                    found.append(value)
    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    deadline = time.monotonic() + 30
    while not found and time.monotonic() < deadline and proc.poll() is None:
        time.sleep(0.01)
    try:
        if not found:
            return float("nan"), float("nan")
        time.sleep(1)
        before, start = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(SAMPLE_S)
        cpu = (cpu_seconds(proc.pid) - before) / (time.monotonic() - start)
        return found[0], cpu
    finally:
        proc.terminate()
        proc.wait(timeout=15)


subprocess.run([os.path.join(root, "demo", "serve.sh"), "start", demo_dir], env=env, check=True)
try:
    results = {(kind, who): ([], []) for kind in addresses for who in ("app", "mpv")}
    for _ in range(runs):
        for kind, url in addresses.items():
            for who, make in (("app", ours), ("mpv", mpv)):
                first, cpu = measure(make, url)
                results[kind, who][0].append(first)
                results[kind, who][1].append(cpu)
finally:
    subprocess.run([os.path.join(root, "demo", "serve.sh"), "stop", demo_dir], env=env)

print(f"runs: {runs} each, medians")
for kind in addresses:
    app_first, app_cpu = (statistics.median(v) for v in results[kind, "app"])
    mpv_first, mpv_cpu = (statistics.median(v) for v in results[kind, "mpv"])
    print(f"{kind}: first picture app {app_first:.0f} ms, mpv {mpv_first:.0f} ms, ratio {app_first / mpv_first:.2f}; "
          f"CPU app {app_cpu * 100:.1f} %, mpv {mpv_cpu * 100:.1f} %, ratio {app_cpu / mpv_cpu:.2f}")
