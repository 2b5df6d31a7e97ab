#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for SECONDS (60 by
# default), one after the other, starting from its seeds and its past findings. A
# crash, a hang (over 10 s on one input), a sanitizer report or a target's own check
# fails the run; the input is left in build-fuzz/findings/, to be kept as a
# regression (tests/fuzz/regressions/<target>/) once mended. Each run ends with
# libFuzzer's figures (executions, coverage) and the functions it reached.
#   scripts/fuzz.sh [SECONDS=60]   JOBS caps the build's jobs (every core by default)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
seconds="${1:-60}"
dir=build-fuzz
targets=(fuzz_catalogue_answer fuzz_session_library)
# All of UBSan but its check of calls through a pointer of another function type,
# which clang 14 cannot emit beside the fuzzer's coverage in a coroutine.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
# Pointer overflow may go on after a report so that scripts/fuzz-ubsan.supp can name
# the one in RapidJSON's own header; halt_on_error still ends the run on any other.
flags+=" -fsanitize-recover=pointer-overflow -fno-omit-frame-pointer"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" -DQUILMER_FUZZ=ON >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/scripts/fuzz-ubsan.supp"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$dir/findings"
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target" # what the runs found worth keeping; the seeds stay as they are
  mkdir -p "$corpus"
  echo "== $target, $seconds s"
  "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -print_coverage=1 -artifact_prefix="$dir/findings/$target-" \
    "$corpus" "tests/fuzz/corpus/$target" "tests/fuzz/regressions/$target" 2>"$dir/$target.log" ||
    { tail -n 60 "$dir/$target.log"; echo "$target: a finding, kept in $dir/findings/"; exit 1; }
  # Coverage: "cov" is the edges reached, out of the counters the target was built with.
  grep -E 'inline 8-bit counters|^#[0-9]+[[:space:]]+DONE|^stat::' "$dir/$target.log" | grep -v '^COVERED_FUNC' || true
  covered=$(grep -c '^COVERED_FUNC' "$dir/$target.log" || true)
  echo "functions reached: $covered of $((covered + $(grep -c '^UNCOVERED_FUNC' "$dir/$target.log" || true)))"
done
