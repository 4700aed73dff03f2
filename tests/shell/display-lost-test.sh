#!/usr/bin/env bash
# The window's display goes away while the program runs (the X server ends, as at a crashed
# session): the program ends with exit status 1, as the toolkit ends it, and not by a crash.
#   display-lost-test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../support/script-guard.sh"
guard_deadline 240
work=$(mktemp -d)
guard_on_exit rm -rf "$work"

# A program folder of its own, so that no settings of another run are read.
cp "$1" "$work/bytetune"
# The server writes the number of the display it took once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
guard_on_exit 'kill "$server" 2>/dev/null'
wait_until 60 "X server" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"

env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$work/bytetune" 2>"$work/err.txt" &
program=$!
# The program's window, found by the process id that the toolkit sets on it (a name could be
# mangled by the tool's locale).
wait_until 120 "window of the program" xdotool search --onlyvisible --pid "$program"

kill "$server"
wait "$server" 2>/dev/null || true
status=0
wait "$program" || status=$?
[ "$status" -eq 1 ] || { echo "FAILED: exit status $status after the display went away" >&2; cat "$work/err.txt" >&2; exit 1; }
echo "the program ended with exit status 1"
