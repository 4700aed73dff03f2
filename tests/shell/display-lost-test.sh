#!/usr/bin/env bash
# The window's display goes away while the program runs (the X server ends, as at a crashed
# session): the program ends with exit status 1, as the toolkit ends it, and not by a crash.
#   display-lost-test.sh PROGRAM
set -euo pipefail
work=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A program folder of its own, so that no settings of another run are read.
cp "$1" "$work/bytetune"
# The server writes the number of the display it took once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 400); do [ -s "$work/display" ] && break; sleep 0.05; done
display=$(cat "$work/display")
[ -n "$display" ] || { echo "FAILED: no X server started" >&2; exit 1; }

env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$work/bytetune" 2>"$work/err.txt" &
program=$!
for _ in $(seq 200); do
  DISPLAY=":$display" xwininfo -root -tree 2>/dev/null | grep -q 'Ver 1.3' && break
  sleep 0.05
done
DISPLAY=":$display" xwininfo -root -tree | grep -q 'Ver 1.3' || { echo "FAILED: no window" >&2; exit 1; }

kill "$server"
wait "$server" 2>/dev/null || true
server=""
status=0
wait "$program" || status=$?
[ "$status" -eq 1 ] || { echo "FAILED: exit status $status after the display went away" >&2; cat "$work/err.txt" >&2; exit 1; }
echo "the program ended with exit status 1"
