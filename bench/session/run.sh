#!/usr/bin/env bash
# The longest interface-thread stall while the listening session is saved with a
# long queue, against the idle thread and a save made on the interface thread.
#   bench/session/run.sh [ENTRIES=5000] [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/support/stats.sh
entries="${1:-5000}"
runs="${2:-5}"
cmake --build build --target bench_session >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for _ in $(seq "$runs"); do
  QT_QPA_PLATFORM=offscreen ./build/bench/bench_session "$entries" >>"$out"
done
field() { field_in "$1" "$out"; }
idle=$(field idle_longest_stall_ms); save=$(field save_longest_stall_ms); direct=$(field direct_longest_stall_ms)
printf 'entries: %s, runs: %s (medians)\n' "$entries" "$runs"
printf 'session file:                         %8.0f KiB\n' "$(echo "$(field file_bytes) / 1024" | bc -l)"
printf 'longest stall, idle thread:           %8.2f ms\n' "$idle"
printf 'longest stall, saving (the app):      %8.2f ms  (%.2f x idle)\n' "$save" "$(echo "$save / $idle" | bc -l)"
printf 'longest stall, saving on the thread:  %8.2f ms  (%.2f x idle)\n' "$direct" "$(echo "$direct / $idle" | bc -l)"
printf 'change to file written, slowest:      %8.2f ms\n' "$(field save_slowest_until_written_ms)"
printf 'removals, saves written:              %8.0f (10 removals, then quit)\n' "$(field removals_saves_written)"
printf 'removals, last one written after:     %8.2f ms\n' "$(field removals_until_written_ms)"
if grep -q '^error' "$out"; then grep '^error' "$out" >&2; exit 1; fi
