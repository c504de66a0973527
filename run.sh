#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests and benchmarks: ./test.sh builds
# those) and starts Cadenzo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
echo "Building Cadenzo (the program only; ./test.sh builds and runs the tests)…"
cmake -S . -B build -G Ninja
cmake --build build --target cadenzo
echo "Starting Cadenzo…"
exec ./build/bin/cadenzo "$@"
