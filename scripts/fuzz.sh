#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them all at once, each for the given time:
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
# Each target starts from its seed folders and keeps the inputs that reach new code in
# BUILD_DIR/fuzz/corpus/TARGET; an input that fails is saved in BUILD_DIR/fuzz/crashes/TARGET/
# and its log in BUILD_DIR/fuzz/logs/TARGET.log. Prints the runs, coverage and time of each
# target; exits non-zero when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]" >&2; exit 2; }
dir=$1 seconds=$2
shift 2

extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DBYTETUNE_WARNINGS_AS_ERRORS=ON); fi
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (scripts/install-deps.sh test)" >&2; exit 1; }
mkdir -p "$dir"
# The build's output is kept in a log and shown when a step fails.
if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBYTETUNE_FUZZ=ON -DBYTETUNE_BUILD_TESTS=OFF -DBYTETUNE_BUILD_BENCH=OFF "${extra[@]}" \
    >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  echo "fuzz.sh: configuring $dir failed (output above, also in $dir/configure.log)" >&2
  exit 1
fi
if ! cmake --build "$dir" --target fuzzers --parallel "$(nproc)" >"$dir/build.log" 2>&1; then
  tail -60 "$dir/build.log" >&2
  echo "fuzz.sh: building the fuzz targets in $dir failed (end of the output above, all of it in $dir/build.log)" >&2
  exit 1
fi

out=$dir/fuzz
mkdir -p "$out/corpus" "$out/crashes" "$out/logs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/hostile/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

names=() pids=()
while IFS='|' read -r name program options seeds; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  mkdir -p "$out/corpus/$name" "$out/crashes/$name"
  flags=()
  while read -r flag; do
    case $flag in ''|'#'*) ;; *) flags+=("$flag") ;; esac
  done <"$options"
  IFS=',' read -r -a seedDirs <<<"$seeds"
  "$program" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$name/" "$out/corpus/$name" "${seedDirs[@]}" \
    >"$out/logs/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done <"$out/fuzzers.txt"
[ ${#names[@]} -gt 0 ] || { echo "no fuzz target matched: $*" >&2; exit 2; }

failed=0
printf '%-16s %12s %8s %8s %8s %6s  %s\n' target runs cov ft corpus secs result
for i in "${!names[@]}"; do
  name=${names[$i]} log=$out/logs/${names[$i]}.log
  result=clean
  wait "${pids[$i]}" || { result="FAILED (see $log)"; failed=1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%-16s %12s %8s %8s %8s %6s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$secs" "$result"
  if [ "$result" != clean ]; then tail -40 "$log" >&2; fi
done
exit $failed
