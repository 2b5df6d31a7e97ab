#!/usr/bin/env bash
# Catalogue sync of a large video catalogue from nginx on loopback, against the
# sqlite3 command inserting the same rows in one transaction, in the same run, and
# the sync's peak resident memory against the bare process's (measured before the sync),
# and a periodic check of the same answer unchanged (a 304) against the sync.
#   bench/sync/run.sh [ITEMS=100000] [RUNS=5] [video|live]
# BENCH_SYNC=path runs another build of bench_sync (an older tree's, to compare).
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/support/stats.sh
items="${1:-100000}"
runs="${2:-5}"
kind="${3:-video}"
port=18788
bench="${BENCH_SYNC:-}"
if [ -z "$bench" ]; then
  cmake --build build --target bench_sync >/dev/null
  bench=./build/bench/bench_sync
fi
work="$(mktemp -d)"
trap 'nginx -p "$work" -c "$work/nginx.conf" -s quit 2>/dev/null || true; rm -rf "$work"' EXIT

"$bench" --generate "$items" "$work/video.json" "$work/video.sql" "$kind"
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user root;"
cat >"$work/nginx.conf" <<CONF
$user_line
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/tmp; proxy_temp_path $work/tmp; fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp; scgi_temp_path $work/tmp;
  server {
    listen 127.0.0.1:$port;
    root $work;
    location = / { default_type application/json; try_files /video.json =404; }
  }
}
CONF
mkdir -p "$work/tmp"
nginx -p "$work" -c "$work/nginx.conf" -e "$work/error.log"
sleep 0.3

: >"$work/app"; : >"$work/ref"; : >"$work/stall"; : >"$work/peak"; : >"$work/bare"; : >"$work/check"
for _ in $(seq "$runs"); do
  out="$("$bench" --sync "http://127.0.0.1:$port" "$kind")"
  echo "$out" | awk '/^seconds/ {print $2}' >>"$work/app"
  echo "$out" | awk '/^longest_ui_stall_ms/ {print $2}' >>"$work/stall"
  echo "$out" | awk '/^peak_rss_kib/ {print $2}' >>"$work/peak"
  echo "$out" | awk '/^bare_peak_rss_kib/ {print $2}' >>"$work/bare"
  echo "$out" | awk '/^check_seconds/ {print $2}' >>"$work/check"
  echo "$out" | grep -q '^check_unchanged 1' || { echo "the check of the unchanged answer replaced the table" >&2; exit 1; }
  rm -f "$work/ref.db"
  start=$(date +%s.%N)
  sqlite3 "$work/ref.db" <"$work/video.sql"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l >>"$work/ref"
done
app=$(median <"$work/app"); ref=$(median <"$work/ref"); stall=$(sort -n "$work/stall" | tail -1)
peak=$(median <"$work/peak"); bare=$(median <"$work/bare"); check=$(median <"$work/check"); answer=$(stat -c %s "$work/video.json")
printf 'items: %s (%s catalogue, answer %.1f MiB), runs: %s (medians)\n' "$items" "$kind" "$(echo "$answer / 1048576" | bc -l)" "$runs"
printf 'sync (download, parse, store):    %.3f s  (%.0f rows/s)\n' "$app" "$(echo "$items / $app" | bc -l)"
printf 'sqlite3 inserting the same rows:  %.3f s  (%.0f rows/s)\n' "$ref" "$(echo "$items / $ref" | bc -l)"
printf 'ratio sync / sqlite3:             %.2f  (target <= 2)\n' "$(echo "$app / $ref" | bc -l)"
printf 'a check of it unchanged (304):   %.4f s  (ratio to the sync %.4f)\n' "$check" "$(echo "$check / $app" | bc -l)"
printf 'longest UI-thread stall:          %.1f ms (worst run; target <= 50)\n' "$stall"
printf 'peak resident memory:             %.1f MiB (bare process %.1f MiB, ratio %.2f)\n' \
  "$(echo "$peak / 1024" | bc -l)" "$(echo "$bare / 1024" | bc -l)" "$(echo "$peak / $bare" | bc -l)"
