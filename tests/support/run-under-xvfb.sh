#!/usr/bin/env bash
# Runs a program on a private X server whose windows get real frames from a window manager:
#   run-under-xvfb.sh PROGRAM [ARGS...]
# The screen is 1024 × 768 unless BYTETUNE_XVFB_SCREEN names another (such as 1920x1080x24).
# Needs no display of its own, so it runs the same on a desktop and in CI.
set -euo pipefail

if [ -z "${BYTETUNE_XVFB_STARTED:-}" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export BYTETUNE_XVFB_STARTED=$scratch/started
  # Several xvfb-run started at the same moment can pick the same display number: the losers
  # fail before the program starts, and a new server is tried.
  for _ in 1 2 3 4 5; do
    status=0
    xvfb-run -a -s "-screen 0 ${BYTETUNE_XVFB_SCREEN:-1024x768x24} -nolisten tcp" "$0" "$@" || status=$?
    [ -e "$BYTETUNE_XVFB_STARTED" ] && exit "$status"
    sleep 0.$((RANDOM % 10))
  done
  echo "run-under-xvfb.sh: no X server with openbox could be started" >&2
  exit 1
fi

ready=$(dirname "$BYTETUNE_XVFB_STARTED")/ready
rm -f "$ready"
# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT

for _ in $(seq 400); do
  if [ -e "$ready" ]; then
    touch "$BYTETUNE_XVFB_STARTED"
    export QT_QPA_PLATFORM=xcb
    "$@"
    exit 0
  fi
  kill -0 "$wm" 2>/dev/null || exit 1
  sleep 0.05
done
exit 1
