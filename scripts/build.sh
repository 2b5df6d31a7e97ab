#!/usr/bin/env bash
# Installs the project's packages and builds everything into build/ (binary build/quilmer).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# Two cores and heavy Qt headers: two jobs keep memory and time in check.
cmake --build build -j "$(nproc)"
