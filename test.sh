#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; non-zero when anything fails,
# with the step that failed named last.
set -euo pipefail
cd "$(dirname "$0")"
step=""
trap 'status=$?; [ $status -eq 0 ] || echo "test.sh: failed while ${step:-starting} (exit status $status)" >&2' EXIT

step="installing the packages"
./scripts/install-deps.sh test
# Folders that include each other in a circle, and toolkit headers outside the platform layer.
step="checking the layers"
python3 scripts/check-layers.py
step="building build/"
./scripts/build.sh build -DBYTETUNE_BUILD_TESTS=ON -DBYTETUNE_BUILD_BENCH=ON -DBYTETUNE_FUZZ=OFF
step="running the suite in build/"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300

# Every fuzz target for a short while, all at once, so that a regression shows; the long runs
# are made by hand with scripts/fuzz.sh.
step="building and running the fuzz targets in build-fuzz/"
./scripts/fuzz.sh build-fuzz 10

# The whole suite again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
step="building build-asan/"
./scripts/build.sh build-asan -DBYTETUNE_SANITIZE=ON -DBYTETUNE_BUILD_TESTS=ON -DBYTETUNE_BUILD_BENCH=OFF
step="running the suite in build-asan/"
LSAN_OPTIONS=suppressions=$PWD/tests/hostile/lsan.supp \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 900

# The picture tests, whose decoders run on threads, under ThreadSanitizer (Qt, built without it,
# has its own locking suppressed).
step="building the picture tests in build-tsan/"
./scripts/build.sh build-tsan -DBYTETUNE_TSAN=ON -DBYTETUNE_BUILD_TESTS=ON -DBYTETUNE_BUILD_BENCH=OFF \
  -- platform_picture_test
step="running the picture tests in build-tsan/"
TSAN_OPTIONS="suppressions=$PWD/tests/platform/picture/tsan.supp halt_on_error=1" \
  build-tsan/tests/platform/picture/platform_picture_test --gtest_brief=1
step=""
