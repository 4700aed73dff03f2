#!/usr/bin/env bash
# Runs a program on a private X server whose windows get real frames from a window manager:
#   run-under-xvfb.sh PROGRAM [ARGS...]
# The screen is 1024 × 768 unless BYTETUNE_XVFB_SCREEN names another (such as 1920x1080x24).
# Needs no display of its own, so it runs the same on a desktop and in CI.
set -euo pipefail
source "$(dirname "$0")/script-guard.sh"

if [ -z "${BYTETUNE_XVFB_STARTED:-}" ]; then
  guard_deadline "${BYTETUNE_GUARD_SECONDS:-240}"
  scratch=$(mktemp -d)
  guard_on_exit rm -rf "$scratch"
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
guard_on_exit 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null'
managing() { [ -e "$ready" ] || ! kill -0 "$wm"; }
wait_until 60 "window manager" managing
[ -e "$ready" ] || exit 1
touch "$BYTETUNE_XVFB_STARTED"
export QT_QPA_PLATFORM=xcb
"$@"
