#!/usr/bin/env bash
# Serves the demo catalogue with a private nginx and feeds a real-time live
# HLS stream next to it.
#
#   demo/serve.sh start|stop|status [OUTDIR]
#
# DEMO_PORT picks the port (default 8686). The JSON answers carry absolute URLs
# including the port, so an OUTDIR only works for the port it was generated
# for: the default OUTDIR is <repo>/build/demo for 8686 and
# <repo>/build/demo-PORT for any other port, and callers who pass their own
# OUTDIR should likewise use one per port. start refuses a mismatching OUTDIR.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
cmd="${1:-}"
port="${DEMO_PORT:-8686}"
default_outdir="$repo/build/demo"
[ "$port" = 8686 ] || default_outdir="$repo/build/demo-$port"
outdir="$(realpath -m "${2:-$default_outdir}")"
base_url="http://127.0.0.1:$port"

prefix="$outdir/nginx"
www="$outdir/www"
live_pid="$outdir/live.pid"
nginx_pid="$prefix/nginx.pid"
nginx_args=(-p "$prefix" -c "$prefix/nginx.conf" -e "$prefix/error.log")

# Prints the pid from FILE if that process is alive and really is NAME, so a
# stale pid file never makes us signal some unrelated process.
running_pid() {
  local file="$1" name="$2" pid
  [ -r "$file" ] || return 1
  pid="$(cat "$file" 2>/dev/null)"
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] || return 1
  echo "$pid"
}

sed_escape() { printf '%s' "$1" | sed -e 's/[\\|&]/\\&/g'; }

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local tries=$(($1 * 5))
  shift
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.2
    tries=$((tries - 1))
  done
  return 1
}

gone() { ! kill -0 "$1" 2>/dev/null; }

answers() { curl -sf -o /dev/null "$base_url/?s=Message.Audio.List"; }

start_nginx() {
  if running_pid "$nginx_pid" nginx >/dev/null; then
    echo "nginx already running on port $port"
    return
  fi
  mkdir -p "$prefix/tmp"
  # As root, nginx would hand the workers to nobody, who may not read OUTDIR.
  local user_line=""
  [ "$(id -u)" -eq 0 ] && user_line="user root;"
  sed -e "s|@PORT@|$(sed_escape "$port")|g" \
      -e "s|@ROOT@|$(sed_escape "$www")|g" \
      -e "s|@PREFIX@|$(sed_escape "$prefix")|g" \
      -e "s|@USER_LINE@|$user_line|g" \
      "$here/nginx.conf.in" >"$prefix/nginx.conf"
  if ! nginx "${nginx_args[@]}" 2>>"$prefix/error.log"; then
    echo "serve.sh: nginx did not start:" >&2
    tail -n 5 "$prefix/error.log" >&2
    exit 1
  fi
  if ! wait_for 10 answers; then
    echo "serve.sh: nginx started but $base_url does not answer" >&2
    tail -n 5 "$prefix/error.log" >&2
    exit 1
  fi
  echo "nginx serving $www on $base_url"
}

start_live() {
  if running_pid "$live_pid" ffmpeg >/dev/null; then
    echo "live stream already running"
    return
  fi
  # Old segments would make the playlist look ready before the new run writes.
  rm -f "$www/live/stream.m3u8" "$www/live/stream.m3u8.tmp" "$www/live/"stream*.ts*
  mkdir -p "$www/live"
  local font vf
  font="$(fc-match -f '%{file}' 'Noto Sans CJK SC')"
  vf="drawtext=fontfile=$font:text=现场直播:fontsize=40:fontcolor=white"
  vf+=":box=1:boxcolor=black@0.55:boxborderw=10:x=(w-tw)/2:y=40"
  # Wall clock, so a viewer sees at a glance whether the stream is live.
  vf+=",drawtext=fontfile=$font:text='%{localtime}':fontsize=28:fontcolor=white"
  vf+=":box=1:boxcolor=black@0.55:boxborderw=8:x=(w-tw)/2:y=h-80,format=yuv420p"
  # setsid: the stream outlives this script and the terminal that ran it.
  setsid nice -n 5 ffmpeg -nostdin -hide_banner -loglevel warning \
    -re -f lavfi -i testsrc2=size=640x360:rate=25 \
    -re -f lavfi -i "aevalsrc=exprs='0.2*sin(2*PI*880*t)*lt(mod(t\,1)\,0.08)':sample_rate=44100" \
    -vf "$vf" -c:v libx264 -preset ultrafast -tune zerolatency -g 50 -threads 1 \
    -c:a aac -b:a 64k \
    -f hls -hls_time 2 -hls_list_size 6 -hls_flags delete_segments+omit_endlist+temp_file \
    -hls_segment_filename "$www/live/stream%d.ts" "$www/live/stream.m3u8" \
    </dev/null >"$outdir/live.log" 2>&1 &
  echo $! >"$live_pid"
  if ! wait_for 10 test -s "$www/live/stream.m3u8"; then
    echo "serve.sh: the live stream did not start; see $outdir/live.log" >&2
    tail -n 5 "$outdir/live.log" >&2
    stop_live
    exit 1
  fi
  echo "live stream at $base_url/live/stream.m3u8"
}

stop_live() {
  local pid
  if pid="$(running_pid "$live_pid" ffmpeg)"; then
    kill "$pid"
    wait_for 5 gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    echo "live stream stopped"
  fi
  rm -f "$live_pid"
}

stop_nginx() {
  local pid
  if pid="$(running_pid "$nginx_pid" nginx)"; then
    nginx "${nginx_args[@]}" -s quit 2>>"$prefix/error.log" || kill "$pid"
    wait_for 5 gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    echo "nginx stopped"
  fi
}

case "$cmd" in
  start)
    # Quick when already generated; the URL check must come before the
    # running check, or another port's server would pass for ours.
    DEMO_BASE_URL="$base_url" "$here/generate.sh" "$outdir"
    made_for="$(cat "$outdir/base-url")"
    if [ "$made_for" != "$base_url" ]; then
      echo "serve.sh: $outdir was generated for $made_for, not $base_url;" \
           "pick another OUTDIR for port $port" >&2
      exit 1
    fi
    if running_pid "$nginx_pid" nginx >/dev/null && running_pid "$live_pid" ffmpeg >/dev/null; then
      echo "demo catalogue already running on $base_url"
      exit 0
    fi
    start_nginx
    start_live
    ;;
  stop)
    stop_live
    stop_nginx
    ;;
  status)
    state=0
    if pid="$(running_pid "$nginx_pid" nginx)"; then
      echo "nginx: running (pid $pid) on $base_url, root $www"
    else
      echo "nginx: not running"; state=3
    fi
    if pid="$(running_pid "$live_pid" ffmpeg)"; then
      echo "live stream: running (pid $pid), $base_url/live/stream.m3u8"
    else
      echo "live stream: not running"; state=3
    fi
    exit "$state"
    ;;
  *)
    echo "usage: $0 start|stop|status [OUTDIR]   (port: DEMO_PORT, default 8686)" >&2
    exit 2
    ;;
esac
