#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh BUILD_DIR [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DBYTETUNE_WARNINGS_AS_ERRORS=ON); fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
