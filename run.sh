#!/usr/bin/env bash
# Installs what is missing, builds and starts Cadenzo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
exec ./build/bin/cadenzo "$@"
