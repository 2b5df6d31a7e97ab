"""Media files the benchmarks need but the demo does not have, made once with ffmpeg
into the build folder and kept there."""
import os
import subprocess

from bench_tree import BUILD


def generated(name, ffmpeg_args):
    """The path of build/bench-media/`name`, made first by running ffmpeg with
    `ffmpeg_args` (its input and options; the output is added) if it is not there."""
    path = os.path.join(BUILD, "bench-media", name)
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        stem, extension = os.path.splitext(path)
        partial = stem + ".part" + extension
        subprocess.run(["ffmpeg", "-v", "error", "-y", *ffmpeg_args, partial], check=True)
        os.rename(partial, path)
    return path
