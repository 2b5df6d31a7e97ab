"""A catalogue answer of the benchmark's own, served by the demo's nginx in place of
the demo's: a static file, so an answer of a million items arrives as a server
would send it (the tests' Python server cannot keep up with one that large)."""
import contextlib
import json
import os
import shutil

from against_mpv import BUILD
from catalogue_home import SPEAKERS, TOPICS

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
    """`count` recordings of about 210 bytes each (every field, short values), so a
    million stay within the app's 256 MiB limit. Playable ones are all one of the
    demo's files, each under an address of its own."""
    def url(i):
        return f"{demo}/media/audio/lin-muhua/2021-01.mp3?{i}" if playable else f"{demo}/media/audio/{i}.mp3"
    return [{"id": i, "number": f"第{i % 50 + 1}讲", "year": str(2019 + i % 6), "title": f"{TOPICS[i % 6]} 第{i}讲",
             "speaker": SPEAKERS[i % 6], "url": url(i), "thumbnail": f"{demo}/img/audio/101.jpg"}
            for i in range(1, count + 1)]
