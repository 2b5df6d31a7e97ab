#!/usr/bin/env bash
# The listener's edits of a long queue (play next, add to the queue, a move), each
# until its queue reached the queue view: EDITS edits one after another against one
# edit on a fresh queue, in the same run, shuffle off and on; and the memory the
# edits leave held, against a number per entry of the queue.
#   bench/queue_edits/run.sh [ENTRIES=100000] [EDITS=1000] [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/support/stats.sh
entries="${1:-100000}"
edits="${2:-1000}"
runs="${3:-5}"
cmake --build build --target bench_queue_edits >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for _ in $(seq "$runs"); do
  QT_QPA_PLATFORM=offscreen ./build/bench/bench_queue_edits "$entries" "$edits" 2>/dev/null >>"$out"
done
field() { field_in "$1" "$out"; }
printf 'entries: %s, edits: %s, runs: %s (medians)\n' "$(field entries)" "$edits" "$runs"
for order in in_order shuffled; do
  one=$(field "${order}_one_edit_us"); each=$(field "${order}_many_edits_us_each")
  printf '%s:\n' "${order/_/ }"
  printf '  one edit, a fresh queue (mean of the kinds): %8.1f us  (play next %.1f, add %.1f, move %.1f)\n' \
    "$one" "$(field "${order}_one_play_next_us")" "$(field "${order}_one_add_us")" "$(field "${order}_one_move_us")"
  printf '  %s edits, each:                          %8.1f us  (%.2f x one edit; slowest %.1f us)\n' \
    "$edits" "$each" "$(echo "$each / $one" | bc -l)" "$(field "${order}_many_edits_slowest_us")"
  printf '  held after them, per edit:                  %8.0f B   (a number per entry: %s B)\n' \
    "$(field "${order}_held_bytes_per_edit")" "$(field queue_worth_bytes)"
done
if grep -q '^error' "$out"; then grep '^error' "$out" >&2; exit 1; fi
