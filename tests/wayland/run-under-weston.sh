#!/usr/bin/env bash
# Runs a program in a Wayland session of its own, a headless weston on a private socket:
#   run-under-weston.sh PROGRAM [ARGS...]
# The program sees WAYLAND_DISPLAY and XDG_RUNTIME_DIR of that session; DISPLAY only when
# BYTETUNE_WESTON_KEEP_X is set (a session with X11 and Wayland), else none. weston runs with
# --debug, so that weston-screenshooter may take the screen's picture (into the current folder);
# headless, unless BYTETUNE_WESTON_BACKEND=x11 nests it in the X server of run-under-xvfb.sh,
# which gives the session a keyboard and a pointer (a headless weston has neither, and the
# toolkit's text fields fault when they draw their cursor without them);
# BYTETUNE_WESTON_PID is its process, for a test that takes the compositor away.
# The exit status is the program's; weston and its clients end with the script.
set -euo pipefail

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=bytetune-wayland
weston=""
cleanup() {
  if [ -n "$weston" ]; then kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 143' TERM

backend=${BYTETUNE_WESTON_BACKEND:-headless}-backend.so
XDG_RUNTIME_DIR=$runtime weston --backend="$backend" --socket="$socket" --use-pixman \
  --width=1024 --height=768 --idle-time=0 --debug >"$runtime/weston.log" 2>&1 &
weston=$!
# weston listens once its socket is there: a minute's guard for a loaded machine.
for _ in $(seq 1200); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston" 2>/dev/null || { cat "$runtime/weston.log" >&2; echo "run-under-weston.sh: weston did not start" >&2; exit 1; }
  sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "run-under-weston.sh: weston did not listen" >&2; exit 1; }

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket BYTETUNE_WESTON_PID=$weston
[ -n "${BYTETUNE_WESTON_KEEP_X:-}" ] || unset DISPLAY
status=0
"$@" || status=$?
exit "$status"
