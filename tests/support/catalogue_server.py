#!/usr/bin/python3
"""A catalogue server of the tests' own, on 127.0.0.1, that answers as it is told
and can misbehave: answers given per catalogue (the `s` parameter), files by path,
a body dripped a few bytes a second or sent without end, and a record of every
request, so a test can see what the app asked for.

As a module: `with CatalogueServer() as server: server.catalogue("live", items)`.
As a program (for the benchmarks):

    catalogue_server.py PORT [drip BYTES_PER_SECOND | endless | empty]
"""

import http.server
import json
import os
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

ENDPOINTS = {"live": "Message.Livestream.List", "video": "Message.Video.List", "audio": "Message.Audio.List"}


def tone_mp3(seconds):
    """An MP3 of a tone, made here, for a recording that does play."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "tone.mp3")
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}",
                        "-c:a", "libmp3lame", "-b:a", "32k", path], check=True, timeout=60)
        with open(path, "rb") as f:
            return f.read()


def video_mp4(seconds):
    """An MP4 of a test picture with a tone, made here, for a video that does play."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "v.mp4")
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"testsrc=size=320x180:rate=10:duration={seconds}",
                        "-f", "lavfi", "-i", f"sine=frequency=330:duration={seconds}", "-c:v", "libx264",
                        "-preset", "ultrafast", "-c:a", "aac", "-b:a", "32k", "-shortest", path], check=True, timeout=120)
        with open(path, "rb") as f:
            return f.read()


class CatalogueServer:
    def __init__(self, port=0):
        self.answers = {}      # s parameter -> (status, body bytes, mode)
        self.files = {}        # path -> (status, body bytes, content type)
        self.requests = []     # every path asked for, in order
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                server.requests.append(self.path)
                path, _, query = self.path.partition("?")
                params = dict(p.partition("=")[::2] for p in query.split("&") if p)
                if path in server.files:
                    status, body, kind = server.files[path]
                    self._send_file(status, body, kind)
                    return
                status, body, mode = server.answers.get(params.get("s"), (404, b"not found", None))
                if mode and mode[0] == "drip":
                    self._head(status, "application/json", len(body))
                    for i in range(len(body)):
                        self.wfile.write(body[i:i + 1])
                        self.wfile.flush()
                        time.sleep(1.0 / mode[1])
                elif mode and mode[0] == "endless":
                    self._head(status, "application/json", None)
                    chunk = b"[" * 65536
                    while True:
                        self.wfile.write(chunk)
                else:
                    self._send(status, body, "application/json")

            def _head(self, status, kind, length):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                if length is not None:
                    self.send_header("Content-Length", str(length))
                if self.path.partition("?")[0] in server.files:
                    self.send_header("Accept-Ranges", "bytes")
                self.send_header("Connection", "close")
                self.end_headers()

            def _send_file(self, status, body, kind):
                # Byte ranges from an offset, as media servers answer them, so a
                # player can seek and start part-way in.
                wanted = self.headers.get("Range", "")
                if status != 200 or not wanted.startswith("bytes="):
                    self._send(status, body, kind)
                    return
                first, _, last = wanted[len("bytes="):].partition("-")
                start = int(first or 0)
                end = min(int(last), len(body) - 1) if last else len(body) - 1
                if start >= len(body):
                    self.send_response(416)
                    self.send_header("Content-Range", f"bytes */{len(body)}")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                self.send_response(206)
                self.send_header("Content-Type", kind)
                self.send_header("Accept-Ranges", "bytes")
                self.send_header("Content-Range", f"bytes {start}-{end}/{len(body)}")
                self.send_header("Content-Length", str(end - start + 1))
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(body[start:end + 1])

            def _send(self, status, body, kind):
                self._head(status, kind, len(body))
                self.wfile.write(body)

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True
            allow_reuse_address = True

            def handle_error(self, request, client_address):
                # A client that goes before its answer is sent (a program quitting
                # while its pictures load) is no fault of the server's.
                if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
                    super().handle_error(request, client_address)

        self._server = Server(("127.0.0.1", port), Handler)
        self.port = self._server.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}"

    def catalogue(self, name, items, status=200, mode=None):
        """Answers the catalogue `name` (live, video, audio) with these items."""
        body = json.dumps({"ret": 200, "msg": "", "data": items}, ensure_ascii=False).encode()
        self.answers[ENDPOINTS[name]] = (status, body, mode)

    def file(self, path, body, status=200, kind="application/octet-stream"):
        self.files[path] = (status, body, kind)

    def one_recording_and_one_video(self, recording, video, recording_seconds, video_seconds):
        """Serves a catalogue of one recording (/a.mp3) and one video (/v.mp4), by
        these titles and lengths, and no live stream."""
        self.file("/a.mp3", tone_mp3(recording_seconds), kind="audio/mpeg")
        self.file("/v.mp4", video_mp4(video_seconds), kind="video/mp4")
        self.catalogue("audio", [{"id": 1, "title": recording, "speaker": "甲", "year": "2021", "url": f"{self.url}/a.mp3"}])
        self.catalogue("video", [{"id": 1, "title": video, "speaker": "乙", "year": "2021", "url": f"{self.url}/v.mp4"}])
        self.catalogue("live", [])

    def __enter__(self):
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        return False


if __name__ == "__main__":
    port = int(sys.argv[1])
    how = sys.argv[2:] or ["empty"]
    with CatalogueServer(port) as server:
        items = [{"id": i, "title": f"第{i}台", "url": f"http://127.0.0.1:9/{i}.m3u8"} for i in range(1, 2000)]
        mode = ("drip", int(how[1])) if how[0] == "drip" else ("endless",) if how[0] == "endless" else None
        for name in ENDPOINTS:
            server.catalogue(name, [] if how[0] == "empty" else items, mode=mode)
        print(f"serving {how[0]} on {server.url}", flush=True)
        while True:
            time.sleep(3600)
