#!/usr/bin/env bash
# The program as the desktop starts it, with nothing telling the toolkit which platform to take:
#   wayland-session-test.sh SOURCE_DIR BUILD_DIR
# in a session with Wayland alone (a headless weston, no DISPLAY) and in one with X11 and
# Wayland (Xvfb beside weston), started with a file: the window is on weston's screen showing
# the file, the melody is written as bytetune-render writes it and is heard on a private sound
# server; with Wayland alone, the compositor going away ends the program with status 1.
# BYTETUNE_SCREENSHOT=PATH keeps weston's picture of the Wayland-alone session.
set -euo pipefail
source "$(dirname "$0")/../support/script-guard.sh"
guard_deadline 240
source_dir=$1 build=$2
work=$(mktemp -d)
guard_on_exit rm -rf "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }

song=$work/song.txt
for i in $(seq 200); do echo "line $i of a text that becomes a melody"; done >"$song"
"$build/bytetune-render" -o "$work/expected.mid" "$song" >/dev/null

# One start in the current session: the program in a program folder of its own, the melody
# recorded from a private sound server, weston's screen taken once the text view shows.
cat >"$work/session.sh" <<'EOF'
set -euo pipefail
unset QT_QPA_PLATFORM  # the program as the desktop starts it
run=$WORK/$CASE
mkdir -p "$run/program" "$run/home" "$run/pulse"
cp "$BUILD/bytetune" "$run/program/bytetune"
export HOME=$run/home PULSE_RUNTIME_PATH=$run/pulse
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr \
  -L module-native-protocol-unix -L "module-null-sink sink_name=heard" >"$run/pulse.log" 2>&1 &
pulse=$!
program="" recorder=""
finish() {
  for p in $program $recorder $pulse; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
}
trap finish EXIT
for _ in $(seq 1200); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl set-default-sink heard
parec -d heard.monitor --file-format=wav "$run/heard.wav" &
recorder=$!
"$run/program/bytetune" "$SONG" >"$run/program.log" 2>&1 &
program=$!
# The screen once the text view's silver takes much of it (a minute's guard).
cd "$run"
shown=0
for _ in $(seq 120); do
  rm -f wayland-screenshot-*.png
  weston-screenshooter >/dev/null 2>&1 || true
  shot=$(ls wayland-screenshot-*.png 2>/dev/null | head -1)
  if [ -n "$shot" ]; then
    mv "$shot" screen.png
    silver=$(convert screen.png -fuzz 1% -fill white -opaque "rgb(192,192,192)" -fill black +opaque white \
      -colorspace gray -format '%[fx:mean]' info:)
    if awk -v s="$silver" 'BEGIN { exit !(s > 0.04) }'; then shown=1; break; fi
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.5
done
echo "$shown" >"$run/shown"
for _ in $(seq 1200); do [ -s "$run/program/Bytetune.mid" ] && break; sleep 0.05; done
# The melody sounds for a while: until the recording holds a second of sound (a minute's guard).
for _ in $(seq 1200); do
  [ "$(stat -c %s "$run/heard.wav" 2>/dev/null || echo 0)" -gt 400000 ] && break
  sleep 0.05
done
if [ -n "${LOSE_COMPOSITOR:-}" ]; then
  # The compositor goes away under the running program.
  kill "$BYTETUNE_WESTON_PID"
  status=0
  wait "$program" || status=$?
  program=""
  echo "$status" >"$run/status"
fi
EOF

check() {
  local case=$1 run=$work/$1
  [ "$(cat "$run/shown")" = 1 ] || fail "$case: weston's screen does not show the file (log: $(cat "$run/program.log"))"
  cmp -s "$run/program/Bytetune.mid" "$work/expected.mid" || fail "$case: the melody differs from bytetune-render's"
  peak=$(sox "$run/heard.wav" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')
  awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || fail "$case: the melody was not heard (peak $peak)"
  [ ! -s "$run/program.log" ] || fail "$case: the program wrote to the terminal: $(cat "$run/program.log")"
  echo "$case: shown on weston, melody equal to bytetune-render's, heard (peak $peak)"
}

export WORK=$work BUILD=$build SONG=$song
# Wayland alone.
CASE=wayland LOSE_COMPOSITOR=1 "$source_dir/tests/wayland/run-under-weston.sh" bash "$work/session.sh"
check wayland
[ "$(cat "$work/wayland/status")" = 1 ] || fail "the compositor went away and the program ended with $(cat "$work/wayland/status")"
if [ -n "${BYTETUNE_SCREENSHOT:-}" ]; then cp "$work/wayland/screen.png" "$BYTETUNE_SCREENSHOT"; fi
# X11 and Wayland: the toolkit takes Wayland, so the window is on weston's screen.
CASE=both BYTETUNE_WESTON_KEEP_X=1 "$source_dir/tests/support/run-under-xvfb.sh" \
  "$source_dir/tests/wayland/run-under-weston.sh" bash "$work/session.sh"
check both
