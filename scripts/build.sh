#!/usr/bin/env bash
# Configures and builds one build folder:
#   scripts/build.sh BUILD_DIR [cmake options...] [-- targets...]
# Without targets everything the options turn on is built. A failing step prints its output
# and names itself.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
options=() targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  options+=("$1"); shift
done
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DBYTETUNE_WARNINGS_AS_ERRORS=ON); fi
mkdir -p "$dir"
if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" "${options[@]}" \
    >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  echo "build.sh: configuring $dir failed (output above, also in $dir/configure.log)" >&2
  exit 1
fi
if ! cmake --build "$dir" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}; then
  echo "build.sh: building $dir failed (compiler output above)" >&2
  exit 1
fi
