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
import socketserver
import sys
import threading
import time

ENDPOINTS = {"live": "Message.Livestream.List", "video": "Message.Video.List", "audio": "Message.Audio.List"}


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
                    self._send(status, body, kind)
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
                self.send_header("Connection", "close")
                self.end_headers()

            def _send(self, status, body, kind):
                self._head(status, kind, len(body))
                self.wfile.write(body)

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self._server = Server(("127.0.0.1", port), Handler)
        self.port = self._server.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}"

    def catalogue(self, name, items, status=200, mode=None):
        """Answers the catalogue `name` (live, video, audio) with these items."""
        body = json.dumps({"ret": 200, "msg": "", "data": items}, ensure_ascii=False).encode()
        self.answers[ENDPOINTS[name]] = (status, body, mode)

    def file(self, path, body, status=200, kind="application/octet-stream"):
        self.files[path] = (status, body, kind)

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
