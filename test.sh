#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300

# Every fuzz target for a short while, all at once, so that a regression shows; the long runs
# are made by hand with scripts/fuzz.sh.
if command -v clang++ >/dev/null; then ./scripts/fuzz.sh build-fuzz 10; fi

# The whole suite again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
./scripts/build.sh build-asan -DBYTETUNE_SANITIZE=ON -DBYTETUNE_BUILD_BENCH=OFF
LSAN_OPTIONS=suppressions=$PWD/tests/hostile/lsan.supp \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 900
