#!/usr/bin/env bash
# Installs what running needs, builds the program and bytetune-render only, and starts Bytetune.
# Arguments go to the program (a file to open).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh run
./scripts/build.sh build -DBYTETUNE_BUILD_TESTS=OFF -DBYTETUNE_BUILD_BENCH=OFF -DBYTETUNE_FUZZ=OFF \
  -- bytetune bytetune-render
exec ./build/bytetune "$@"
