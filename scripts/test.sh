#!/usr/bin/env bash
# Builds, lints the QML (scripts/qmllint.sh), then runs every test suite (unit,
# integration, qml, e2e) and ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
./scripts/qmllint.sh
cd build
# Suites are independent (each has its own HOME, ports and buses), so they run side by side.
ctest --output-on-failure -j "$(nproc)" "$@"
