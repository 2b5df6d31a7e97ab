"""A catalogue answer of the benchmark's own, served by the demo's nginx in place of
the demo's: a static file, so an answer of a million items arrives as a server
would send it (the tests' Python server cannot keep up with one that large)."""
import contextlib
import json
import os
import shutil

from bench_tree import BUILD
from catalogue_home import TOPICS, items

FILES = {"live": "livestream.json", "video": "video.json", "audio": "audio.json"}


@contextlib.contextmanager
def answering(port, kind, items):
    """The demo served on `port` answers catalogue `kind` with `items` within the block."""
    answer = os.path.join(BUILD, f"demo-{port}", "www", "api", FILES[kind])
    kept = answer + ".demo"
    shutil.copy(answer, kept)
    try:
        with open(answer, "wb") as f:
            f.write(json.dumps({"ret": 200, "data": items}, ensure_ascii=False, separators=(",", ":")).encode())
        yield os.path.getsize(answer)
    finally:
        shutil.move(kept, answer)


def recordings(demo, count, playable=False):
    """The catalogue's `count` recordings (`items`) trimmed to about 210 bytes each
    (short titles and addresses, no attribution or licence), so a million stay within
    the app's 256 MiB limit. Playable ones are all one of the demo's files, each under
    an address of its own."""
    rows = items("audio", count)
    for row in rows:
        i = row["id"]
        del row["attribution"], row["license"]
        row["title"] = f"{TOPICS[i % 6]} 第{i}讲"
        row["url"] = f"{demo}/media/audio/lin-muhua/2021-01.mp3?{i}" if playable else f"{demo}/media/audio/{i}.mp3"
        row["thumbnail"] = f"{demo}/img/audio/101.jpg"
    return rows
