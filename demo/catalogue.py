#!/usr/bin/python3
"""Builds the demo media and the three catalogue answers into WWWDIR.

Usage: catalogue.py WWWDIR BASE_URL FONTFILE

One table below drives both the files on disk and the JSON, so the two
can never disagree. Called by generate.sh, which owns the temp-dir dance.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# The machine is shared with compiles; two single-threaded jobs at a time.
JOBS = 2
VIDEO_SECONDS = 10

SPEAKERS = [
    # name, voice variant, colour for the audio thumbnails, topics
    ("周恩泽", "m3", "#2f5d8a", ["清晨的盼望", "安静的力量", "谦卑的心", "感恩的功课",
                              "忍耐与等候", "同行的喜乐", "新的一天"]),
    ("林慕华", "f2", "#8a2f5d", ["诗篇导读", "旷野中的歌", "哀歌与安慰", "赞美的理由",
                              "夜间的诗", "回家的路", "最后的颂赞"]),
    ("郭以诺", "m7", "#3d7a3a", ["历史的回声", "城墙与城门", "流亡与归回", "圣殿重建",
                              "先知的呼声", "等候的年代"]),
    ("孙雅各", "m1", "#7a5a1e", ["家庭与信仰", "父母的功课", "夫妻同心", "儿女的成长",
                              "饭桌上的对话", "老年的祝福"]),
    ("何路得", "f4", "#5a3d8a", ["书信概览", "信心", "盼望", "爱心", "饶恕", "服事"]),
]

FORMATS = ["mp3", "m4a", "opus"]

VIDEO_TITLES = [
    "演示影片：色彩测试", "晨光聚会精选", "诗歌与生活", "城市中的安静时刻",
    "家庭讲座", "讲台之外：一位老师的三十年教学生涯与他在乡间小学里留下的故事",
    "主日信息", "青年营会回顾", "圣诞特别节目", "问答时间", "读经方法入门", "年终感恩",
]

PINYIN = {"周恩泽": "zhou-enze", "林慕华": "lin-muhua", "郭以诺": "guo-yinuo",
          "孙雅各": "sun-yage", "何路得": "he-lude"}


def run(cmd):
    subprocess.run(cmd, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def ffmpeg(*args):
    run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", *args])


class Builder:
    def __init__(self, www, base_url, font):
        self.www = www
        self.base = base_url.rstrip("/")
        self.scratch = tempfile.mkdtemp(prefix="quilmer-demo-")
        # drawtext option values are parsed twice; a plain scratch path
        # sidesteps escaping whatever odd characters the real paths hold.
        self.font = os.path.join(self.scratch, "font")
        os.symlink(font, self.font)

    def url(self, rel):
        return f"{self.base}/{rel}"

    def path(self, rel):
        full = os.path.join(self.www, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        return full

    def scratch_file(self, suffix):
        # Jobs run in threads, so names come from mkstemp rather than a counter.
        fd, name = tempfile.mkstemp(suffix=suffix, dir=self.scratch)
        os.close(fd)
        return name

    def textfile(self, text):
        name = self.scratch_file(".txt")
        with open(name, "w", encoding="utf-8") as f:
            f.write(text)
        return name

    def drawtext(self, textfile, size, y, extra=""):
        return (f"drawtext=fontfile={self.font}:textfile={textfile}:expansion=none"
                f":fontsize={size}:fontcolor=white:box=1:boxcolor=black@0.55"
                f":boxborderw=10:line_spacing=8:x=(w-tw)/2:y={y}{extra}")

    def speech(self, text, voice):
        """Speaks text into a wav; None if espeak-ng cannot, so callers use a tone."""
        wav = self.scratch_file(".wav")
        try:
            run(["espeak-ng", "-v", f"cmn+{voice}", "-s", "175", "-w", wav, text])
        except (OSError, subprocess.CalledProcessError):
            return None
        return wav

    # -- audio ------------------------------------------------------------

    def audio_job(self, rel, spoken, voice, tone, thumb_rel, surname, number, colour):
        def job():
            wav = self.speech(spoken, voice)
            chime = ["-f", "lavfi", "-i", f"sine=frequency={tone}:duration=0.4:sample_rate=22050"]
            if wav:
                inputs = chime + ["-i", wav]
                graph = "[0:a][1:a]concat=n=2:v=0:a=1,apad=whole_dur=6[a]"
            else:
                inputs = chime + ["-f", "lavfi", "-i",
                                  f"sine=frequency={tone // 2}:duration=6:sample_rate=22050"]
                graph = "[0:a][1:a]concat=n=2:v=0:a=1,tremolo=f=3[a]"
            ext = rel.rsplit(".", 1)[1]
            codec = {"mp3": ["-c:a", "libmp3lame", "-b:a", "64k", "-ar", "44100"],
                     "m4a": ["-c:a", "aac", "-b:a", "64k", "-ar", "44100",
                             "-movflags", "+faststart"],
                     "opus": ["-c:a", "libopus", "-b:a", "32k"]}[ext]
            ffmpeg(*inputs, "-filter_complex", graph, "-map", "[a]", "-ac", "1",
                   *codec, self.path(rel))
            if thumb_rel:
                big = self.textfile(surname)
                small = self.textfile(number)
                ffmpeg("-f", "lavfi", "-i", f"color=c={colour}:size=200x200", "-frames:v", "1",
                       "-vf", f"{self.drawtext(big, 110, '(h-th)/2-20', ':box=0')},"
                              f"{self.drawtext(small, 26, 'h-th-18')}",
                       "-q:v", "5", self.path(thumb_rel))
        return job

    # -- video ------------------------------------------------------------

    def video_job(self, rel, title, caption, spoken, voice, tone, source, thumb_rel):
        def job():
            src = (f"{source}=size=640x360:rate=25:duration={VIDEO_SECONDS}")
            wav = self.speech(spoken, voice) if spoken else None
            audio = ["-i", wav] if wav else \
                ["-f", "lavfi", "-i", f"sine=frequency={tone}:sample_rate=44100"]
            # Long titles would run off the frame; wrap them onto a second line.
            wrapped = "\n".join(title[i:i + 16] for i in range(0, len(title), 16))
            vf = ",".join([
                self.drawtext(self.textfile(wrapped), 32, "36"),
                self.drawtext(self.textfile(caption), 22, "h*0.5"),
                # A running clock shows whether seeking and playback move.
                f"drawtext=fontfile={self.font}:text='%{{pts\\:hms}}':fontsize=22"
                f":fontcolor=white:box=1:boxcolor=black@0.55:boxborderw=8"
                f":x=(w-tw)/2:y=h-50",
                "format=yuv420p",
            ])
            out = self.path(rel)
            ffmpeg("-f", "lavfi", "-i", src, *audio, "-map", "0:v", "-map", "1:a",
                   "-vf", vf, "-af", "apad,volume=0.8",
                   "-c:v", "libx264", "-preset", "ultrafast", "-crf", "30", "-g", "50",
                   "-threads", "1", "-c:a", "aac", "-b:a", "64k", "-ar", "44100",
                   "-t", str(VIDEO_SECONDS), "-movflags", "+faststart", out)
            if thumb_rel:
                ffmpeg("-ss", "2", "-i", out, "-frames:v", "1", "-vf", "scale=320:180",
                       "-q:v", "5", self.path(thumb_rel))
        return job

    def vod_job(self):
        def job():
            title = self.textfile("循环回放频道")
            vf = (f"{self.drawtext(title, 34, 'h*0.2')},"
                  f"drawtext=fontfile={self.font}:text='%{{pts\\:hms}}':fontsize=28"
                  f":fontcolor=white:box=1:boxcolor=black@0.55:x=(w-tw)/2:y=h-70,"
                  "format=yuv420p")
            out = self.path("live/loop/index.m3u8")
            ffmpeg("-f", "lavfi", "-i", "smptehdbars=size=640x360:rate=25:duration=10",
                   "-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100",
                   "-vf", vf, "-c:v", "libx264", "-preset", "ultrafast", "-g", "50",
                   "-threads", "1", "-c:a", "aac", "-b:a", "64k", "-t", "10",
                   "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
                   "-hls_segment_filename", os.path.join(os.path.dirname(out), "seg%03d.ts"),
                   out)
        return job


def numeric(item, key):
    """Turns "2020" or "第4讲" into the bare JSON number some servers send."""
    item[key] = int("".join(c for c in item[key] if c.isdigit()))


def build(www, base_url, font):
    b = Builder(www, base_url, font)
    audio_jobs, video_jobs = [], []
    audio, video = [], []

    # Audio: 32 recordings over five speakers, formats rotating.
    ident = 101
    for s_index, (speaker, voice, colour, topics) in enumerate(SPEAKERS):
        for n, topic in enumerate(topics, start=1):
            year = 2019 + (s_index + n) % 6
            fmt = FORMATS[ident % len(FORMATS)]
            number = f"第{n}讲"
            rel = f"media/audio/{PINYIN[speaker]}/{year}-{n:02d}.{fmt}"
            thumb_rel = f"img/audio/{ident}.jpg"
            item = {"id": ident, "number": number, "year": str(year), "title": topic,
                    "speaker": speaker, "attribution": f"讲员：{speaker}",
                    "license": "CC BY 4.0" if ident % 2 else "CC BY-NC-SA 4.0",
                    "url": None, "thumbnail": b.url(thumb_rel)}
            audio.append([item, rel, thumb_rel, voice, colour])
            ident += 1

    def audio_item(ident):
        return next(a for a in audio if a[0]["id"] == ident)

    # Odd-but-valid entries the app has to cope with.
    del audio_item(107)[0]["title"]
    numeric(audio_item(112)[0], "year")
    numeric(audio_item(118)[0], "number")
    audio_item(103)[0]["duration"] = 9
    audio_item(120)[0]["tags"] = ["演示", "诗歌"]
    # Titles are text, not markup: this must show the angle brackets.
    audio_item(121)[0]["title"] = "家庭与信仰 <b>不是粗体</b> & 问答"
    audio_item(130)[0]["thumbnail"] = ""
    del audio_item(132)[0]["thumbnail"]
    audio_item(115)[0]["thumbnail"] = b.url("img/audio/missing-115.jpg")
    # The app percent-encodes URLs; this file really has spaces and CJK in its path.
    audio_item(128)[1] = "media/audio/何路得 讲座/第 2 讲 信心.m4a"

    for item, rel, thumb_rel, voice, colour in audio:
        item["url"] = b.url(rel)
        wants_thumb = item.get("thumbnail", "") == b.url(thumb_rel)
        title = item.get("title", "")
        number = item["number"] if isinstance(item["number"], str) else f"第{item['number']}讲"
        spoken = (f"{number}，{title or '无题'}。讲员{item['speaker']}，"
                  f"{item['year']}年。这是一段演示录音。")
        tone = 440 + (item["id"] % 7) * 60
        audio_jobs.append(b.audio_job(rel, spoken, voice, tone,
                                      thumb_rel if wants_thumb else None,
                                      item["speaker"][0], number, colour))

    # Video: twelve clips with the title burned in.
    for i, title in enumerate(VIDEO_TITLES):
        ident = 11 + i
        speaker = SPEAKERS[i % len(SPEAKERS)][0]
        year = 2019 + i % 6
        n = i // 2 + 1
        rel = f"media/video/{ident}.mp4"
        thumb_rel = f"img/video/{ident}.jpg"
        item = {"id": ident, "number": f"第{n}讲", "year": str(year), "title": title,
                "speaker": speaker, "attribution": f"讲员：{speaker}",
                "license": "CC BY 4.0", "url": None, "thumbnail": b.url(thumb_rel)}
        video.append([item, rel, thumb_rel])

    def video_item(ident):
        return next(v for v in video if v[0]["id"] == ident)

    video_item(13)[0].pop("title")
    video_item(15)[0]["id"] = "15"
    numeric(video_item(18)[0], "year")
    numeric(video_item(19)[0], "number")
    video_item(17)[1] = "media/video/主日 信息 第4讲.mp4"
    video_item(20)[0]["duration"] = VIDEO_SECONDS
    video_item(20)[0]["hd"] = False
    video_item(21)[0]["thumbnail"] = ""
    video_item(22)[0]["thumbnail"] = b.url("img/video/missing-22.jpg")

    for i, (item, rel, thumb_rel) in enumerate(video):
        item["url"] = b.url(rel)
        title = item.get("title", "（无标题影片）")
        number = item["number"] if isinstance(item["number"], str) else f"第{item['number']}讲"
        caption = f"{number} · {item['speaker']} · {item['year']}"
        spoken = title if i % 2 == 0 else None
        voice = SPEAKERS[i % len(SPEAKERS)][1]
        wants_thumb = item["thumbnail"] == b.url(thumb_rel)
        video_jobs.append(b.video_job(rel, title, caption, spoken, voice, 330 + i * 40,
                                      "testsrc2" if i % 2 == 0 else "smptebars",
                                      thumb_rel if wants_thumb else None))

    os.makedirs(os.path.join(www, "live"), exist_ok=True)
    # Slow jobs first so the pool does not end on a long tail.
    jobs = video_jobs + [b.vod_job()] + audio_jobs
    try:
        with ThreadPoolExecutor(max_workers=JOBS) as pool:
            try:
                for f in [pool.submit(j) for j in jobs]:
                    f.result()
            except BaseException:
                # No point encoding the rest once one job has failed.
                pool.shutdown(wait=False, cancel_futures=True)
                raise
    except subprocess.CalledProcessError as e:
        sys.stderr.write(f"failed: {' '.join(e.cmd)}\n{e.stderr.decode(errors='replace')}\n")
        raise SystemExit(1)
    finally:
        shutil.rmtree(b.scratch, ignore_errors=True)

    live = [
        {"id": 1, "title": "现场直播（测试信号）", "url": b.url("live/stream.m3u8")},
        {"id": 2, "title": "循环回放频道", "url": b.url("live/loop/index.m3u8"),
         "channel": "备用"},
        # Nothing listens on the discard port: shows the app's error path.
        {"id": 3, "title": "离线频道", "url": "http://127.0.0.1:9/live/offline.m3u8"},
    ]

    def write(name, data):
        with open(b.path(f"api/{name}.json"), "w", encoding="utf-8") as f:
            json.dump({"ret": 200, "data": data, "msg": ""}, f, ensure_ascii=False, indent=1)
            f.write("\n")

    write("livestream", live)
    write("video", [v[0] for v in video])
    write("audio", [a[0] for a in audio])


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build(*sys.argv[1:])
