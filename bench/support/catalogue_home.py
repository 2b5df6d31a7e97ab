"""A HOME holding a catalogue the app itself downloaded and stored, as a user's
first run does: realistic items from the tests' catalogue server on loopback."""
import os
import sqlite3
import subprocess
import sys
import time

from bench_tree import ROOT

sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from catalogue_server import CatalogueServer  # noqa: E402,F401

SPEAKERS = ["王明道", "李约翰", "张恩慈", "陈保罗", "刘以利亚", "赵路得"]
TOPICS = ["恩典与真理", "信心的功课", "登山宝训", "罗马书查经", "诗篇默想", "约翰福音"]
TABLES = {"live": "livestream", "video": "video", "audio": "video_audio"}


def items(kind, count, pictures="http://127.0.0.1:9"):
    """`count` items of the catalogue `kind`; pictures at PICTURES/img/KIND/N.jpg."""
    if kind == "live":
        return [{"id": i, "title": f"{SPEAKERS[i % 6]}直播{i}", "url": f"http://127.0.0.1:9/live/{i}.m3u8"}
                for i in range(1, count + 1)]
    ext = "mp3" if kind == "audio" else "mp4"
    return [{"id": i, "number": f"第{i % 50 + 1}讲", "year": str(2019 + i % 6),
             "title": f"{TOPICS[i % 6]} 第{i}讲：{SPEAKERS[i % 6]}", "speaker": SPEAKERS[i % 6],
             "attribution": f"讲员：{SPEAKERS[i % 6]}", "license": "CC BY 4.0",
             "url": f"http://127.0.0.1:9/{kind}/{i}.{ext}", "thumbnail": f"{pictures}/img/{kind}/{i}.jpg"}
            for i in range(1, count + 1)]


def give_places(home, counts, every=3):
    """Gives one item in `every` of each kind in `counts` a place in the listener's
    library (20 minutes into an hour), as rows in progress show them. The app made the
    library on its first start (store)."""
    library = os.path.join(home, ".local", "share", "Quilmer", "quilmer", "library.db")
    with sqlite3.connect(library) as db:
        for kind, count in counts.items():
            db.executemany("INSERT OR REPLACE INTO item(kind,id,snapshot_at,position_ms,duration_ms,last_played_at) "
                           "VALUES(?,?,0,1200000,3600000,0)",
                           [(kind, str(i)) for i in range(1, count + 1, every)])


def store(app, home, counts, pictures="http://127.0.0.1:9", geometry=("-qwindowgeometry", "420x780")):
    """Has the app at `app` download and store `counts` ({kind: items}) into `home`."""
    database = os.path.join(home, "Documents", "live_db.db")
    with CatalogueServer() as server:
        for kind in TABLES:
            server.catalogue(kind, items(kind, counts.get(kind, 0), pictures))
        env = dict(os.environ, HOME=home, QUILMER_AUDIO_OUTPUT="null")
        proc = subprocess.Popen([app, "--catalogue-url", server.url, *geometry], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline:
                try:
                    with sqlite3.connect(database) as db:
                        if all(db.execute(f"SELECT count(*) FROM {TABLES[k]}").fetchone()[0] == counts.get(k, 0)
                               for k in TABLES):
                            return
                except sqlite3.Error:
                    pass
                time.sleep(0.2)
            sys.exit("the app did not store the catalogue within 120 s")
        finally:
            proc.terminate()
            proc.wait(timeout=15)
