#!/usr/bin/env bash
# Builds the app and its tests with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs the unit, integration
# and qml suites there: a bad access, a leak or undefined behaviour in our code
# fails the run. What the system's libraries leak on their own is named in
# scripts/sanitize-lsan.supp, each entry with its reason. Extra arguments go to
# ctest (e.g. -R test_qml); JOBS caps the build's jobs (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir=build-sanitize
# -O1 keeps the build and the suites quick on two cores; the frame pointers keep
# the reports' stacks whole.
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
cd "$dir"
ctest --output-on-failure -L '^(unit|integration|qml)$' -j "$(nproc)" "$@"
