#!/usr/bin/env bash
# The audio list's load, filters and memory at scale, against the sqlite3 command
# reading the whole table, in the same run.
#   bench/catalogue/run.sh [ROWS=100000] [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/support/stats.sh
rows="${1:-100000}"
runs="${2:-5}"
cmake --build build --target bench_catalogue >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

./build/bench/bench_catalogue --generate "$rows" "$work" >/dev/null
db="$work/Documents/live_db.db"

: >"$work/ref"
: >"$work/search_ref"
for _ in $(seq "$runs"); do
  ./build/bench/bench_catalogue --load "$work" >>"$work/out"
  start=$(date +%s.%N)
  sqlite3 "$db" "SELECT * FROM video_audio" >/dev/null
  end=$(date +%s.%N)
  echo "($end - $start) * 1000" | bc -l >>"$work/ref"
  # The same search as one query of the sqlite3 command (process start included).
  start=$(date +%s.%N)
  sqlite3 "$db" "SELECT id FROM video_audio WHERE instr(title, '祷告的操练') OR instr(speaker, '祷告的操练') OR instr(number, '祷告的操练')" >/dev/null
  end=$(date +%s.%N)
  echo "($end - $start) * 1000" | bc -l >>"$work/search_ref"
done
field() { field_in "$1" "$work/out"; }
shown() { awk -v k="$1" '$1 == k {print $3}' "$work/out" | head -1 | tr -d '('; }

load=$(field load_ms); ref=$(median <"$work/ref"); file=$(field db_file_bytes)
model=$(field model_bytes); variant=$(field variant_rows_bytes)
mib() { echo "$1 / 1048576" | bc -l; }
printf 'rows: %s, runs: %s (medians)\n' "$rows" "$runs"
printf 'load (read + copies + value lists): %6.1f ms  (target < 300)\n' "$(field load_ms)"
printf '  page faults during the load:      %6d\n' "$(field load_page_faults)"
printf '  longest UI-thread stall:          %6.1f ms\n' "$(field longest_ui_stall_ms)"
printf 'sqlite3 SELECT * to /dev/null:      %6.1f ms  (load / sqlite3: %.2f)\n' "$ref" "$(echo "$load / $ref" | bc -l)"
printf 'queryList alone (QVariant rows):    %6.1f ms\n' "$(field query_ms)"
for step in year both speaker all; do
  printf 'filter %-8s %6s rows:           %6.2f ms  (target < 16)\n' "$step" "$(shown filter_${step}_ms)" "$(field filter_${step}_ms)"
done
search=$(field search_keystroke_ms); search_ref=$(median <"$work/search_ref")
printf 'search, each keystroke (median):   %6.2f ms  (target < 16; %s rows match the whole title)\n' "$search" "$(shown search_keystroke_ms)"
printf 'search, slowest keystroke:          %6.2f ms\n' "$(field search_slowest_keystroke_ms)"
printf 'sqlite3 instr() over the 3 columns: %6.2f ms  (keystroke / sqlite3: %.2f)\n' "$search_ref" "$(echo "$search / $search_ref" | bc -l)"
printf 'track maps of the whole list:       %6.1f ms\n' "$(field track_maps_all_ms)"
printf 'play queue of the whole list:       %6.1f ms\n' "$(field play_queue_all_ms)"
printf 'database file:                      %6.1f MiB\n' "$(mib "$file")"
printf 'model rows (RSS growth):            %6.1f MiB  (%.2f x file; target < 2)\n' "$(mib "$model")" "$(echo "$model / $file" | bc -l)"
printf 'same rows as QVariant per value:    %6.1f MiB  (%.2f x file)\n' "$(mib "$variant")" "$(echo "$variant / $file" | bc -l)"
maps=$(field track_maps_bytes)
printf 'track maps of the whole list (RSS):  %6.1f MiB  (%.2f x file)\n' "$(mib "$maps")" "$(echo "$maps / $file" | bc -l)"
if [ -n "$(field place_keep_ms)" ]; then
  printf 'a place kept while playing (UI):     %6.3f ms  (the list of %s rows redraws its row)\n' "$(field place_keep_ms)" "$rows"
  printf '  longest UI-thread stall meanwhile: %6.1f ms\n' "$(field place_keeping_longest_stall_ms)"
fi
