#!/usr/bin/env bash
# Catalogue sync of a large video catalogue from nginx on loopback, against the
# sqlite3 command inserting the same rows in one transaction, in the same run.
#   bench/sync/run.sh [ITEMS=100000] [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/support/stats.sh
items="${1:-100000}"
runs="${2:-5}"
port=18788
cmake --build build --target bench_sync >/dev/null
work="$(mktemp -d)"
trap 'nginx -p "$work" -c "$work/nginx.conf" -s quit 2>/dev/null || true; rm -rf "$work"' EXIT

./build/bench/bench_sync --generate "$items" "$work/video.json" "$work/video.sql"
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

: >"$work/app"; : >"$work/ref"; : >"$work/stall"
for _ in $(seq "$runs"); do
  out="$(./build/bench/bench_sync --sync "http://127.0.0.1:$port")"
  echo "$out" | awk '/^seconds/ {print $2}' >>"$work/app"
  echo "$out" | awk '/^longest_ui_stall_ms/ {print $2}' >>"$work/stall"
  rm -f "$work/ref.db"
  start=$(date +%s.%N)
  sqlite3 "$work/ref.db" <"$work/video.sql"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l >>"$work/ref"
done
app=$(median <"$work/app"); ref=$(median <"$work/ref"); stall=$(sort -n "$work/stall" | tail -1)
printf 'items: %s, runs: %s (medians)\n' "$items" "$runs"
printf 'sync (download, parse, store):    %.3f s  (%.0f rows/s)\n' "$app" "$(echo "$items / $app" | bc -l)"
printf 'sqlite3 inserting the same rows:  %.3f s  (%.0f rows/s)\n' "$ref" "$(echo "$items / $ref" | bc -l)"
printf 'ratio sync / sqlite3:             %.2f  (target <= 3)\n' "$(echo "$app / $ref" | bc -l)"
printf 'longest UI-thread stall:          %.1f ms (worst run; target <= 50)\n' "$stall"
