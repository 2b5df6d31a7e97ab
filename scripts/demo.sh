#!/usr/bin/env bash
# Builds the app, serves the demo catalogue on 127.0.0.1:8686 and starts the app
# against it. Quitting the app stops the server and the live stream it started.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
export DEMO_PORT="${DEMO_PORT:-8686}"
demo/serve.sh start
trap 'demo/serve.sh stop' EXIT INT TERM
status=0
./build/quilmer --catalogue-url "http://127.0.0.1:$DEMO_PORT" "$@" || status=$?
exit "$status"
