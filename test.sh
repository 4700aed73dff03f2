#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
