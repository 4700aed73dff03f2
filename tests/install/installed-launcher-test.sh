#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a user meets it:
#   installed-launcher-test.sh SOURCE_DIR BUILD_DIR
# the installed files and the launcher link, the programs stripped, the desktop entry,
# metainfo and manual pages through their validators, the launcher started with a file on a private X server with a private sound
# server (the file shown, its melody heard and equal to bytetune-render's), the one line
# without a display, and the uninstall that leaves the user's files.
set -euo pipefail
source "$(dirname "$0")/../support/script-guard.sh"
guard_deadline 240
source "$(dirname "$0")/install-scratch.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
cp "$manifest" "$work/manifest.txt"

# The layout, exactly.
expected="bin/bytetune
bin/bytetune-render
lib/bytetune/bytetune
share/applications/mimeinfo.cache
share/applications/org.bytetune.Bytetune.desktop
share/icons/hicolor/128x128/apps/bytetune.png
share/icons/hicolor/256x256/apps/bytetune.png
share/icons/hicolor/48x48/apps/bytetune.png
share/icons/hicolor/scalable/apps/bytetune.svg
share/man/man1/bytetune-render.1
share/man/man1/bytetune.1
share/metainfo/org.bytetune.Bytetune.metainfo.xml"
actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$(LC_ALL=C sort <<<"$expected")" ] || fail "installed files differ:
$actual"
# The cache of the desktop entries is the install's refresh of the folder, not a file of its own.
[ "$(LC_ALL=C sort "$work/manifest.txt")" = "$(grep -v mimeinfo.cache <<<"$expected" | LC_ALL=C sort | sed "s|^|$prefix/|")" ] ||
  fail "the install manifest does not list exactly the installed files"
[ -L "$prefix/bin/bytetune" ] && [ "$(readlink "$prefix/bin/bytetune")" = ../lib/bytetune/bytetune ] ||
  fail "bin/bytetune is not a relative link to the program folder's program"
for size in 48 128 256; do
  [ "$(identify -format '%m %wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/bytetune.png")" = "PNG ${size}x${size}" ] ||
    fail "the ${size} px icon is not a PNG of that size"
done

# Stripped, as a package ships them; the build tree keeps its debug information.
for program in lib/bytetune/bytetune bin/bytetune-render; do
  ! readelf -S --wide "$prefix/$program" | grep -E '\.(debug_info|symtab) ' >/dev/null || fail "$program is not stripped"
done
readelf -S --wide "$build/bytetune" | grep '\.debug_info ' >/dev/null || fail "the build tree's program lost its debug information"

desktop=$prefix/share/applications/org.bytetune.Bytetune.desktop
# A validator of Desktop Entry 1.4 does not know 1.5's SingleMainWindow yet; nothing else is said.
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || true
if desktop-file-validate --help | grep 'Desktop Entry [a-z]* 1\.4\.' >/dev/null; then
  sed -i '/key "SingleMainWindow" in group "Desktop Entry", but keys extending the format/d' "$work/desktop.log"
fi
[ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/org.bytetune.Bytetune.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
# --pedantic says only that the reverse-DNS id has capital letters.
[ "$(grep -c '^[EWIP]: ' "$work/appstream.log")" -eq 1 ] && grep -q '^P: .*cid-contains-uppercase-letter' "$work/appstream.log" ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate --pedantic"; }
grep -qx "Exec=$prefix/bin/bytetune %f" "$desktop" || fail "the desktop entry does not start the installed bytetune with the file"
grep -qx 'MimeType=application/octet-stream;' "$desktop" || fail "the desktop entry is not offered for any file"
grep -qx 'SingleMainWindow=false' "$desktop" && grep -q '^Keywords=' "$desktop" || fail "SingleMainWindow or Keywords"
# Both manual pages are clean for groff's every warning, and bytetune's has its sections.
for page in bytetune bytetune-render; do
  LC_ALL=C.UTF-8 groff -ww -man -z "$prefix/share/man/man1/$page.1" >"$work/groff.log" 2>&1 || true
  [ ! -s "$work/groff.log" ] || { cat "$work/groff.log" >&2; fail "groff warns about $page.1"; }
done
for section in NAME SYNOPSIS DESCRIPTION ARGUMENTS KEYS FILES ENVIRONMENT 'EXIT STATUS'; do
  grep -qx ".SH $section" "$prefix/share/man/man1/bytetune.1" || fail "bytetune.1 has no $section section"
done
for file in Bytetune.dat Bytetune.mid Bytetune.bmp XDG_DATA_HOME WAYLAND_DISPLAY; do
  grep -q "$file" "$prefix/share/man/man1/bytetune.1" || fail "bytetune.1 does not name $file"
done
grep -q '^Categories=AudioVideo;Audio;Music;$' "$desktop" || fail "categories"
grep -q '^Name\[ja\]=' "$desktop" || fail "no Japanese name"
# The manual page documents every option that bytetune-render lists.
for option in $("$prefix/bin/bytetune-render" --help | grep -oE '(^|[ ,])--?[a-z]+' | tr -d ' ,' | sort -u); do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$prefix/share/man/man1/bytetune-render.1" ||
    fail "the manual page does not document $option"
done

# Without a display: one line, exit status 1.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/bytetune" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "without a display the exit status is $status"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q 'desktop session (X11 or Wayland)' "$work/err.txt" ||
  fail "without a display: $(cat "$work/err.txt")"
[ ! -s "$work/out.txt" ] || fail "without a display something went to standard output"

# The launcher with a file, as the desktop entry's "Open with" starts it, on a private X server.
mkdir -p "$work/files" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
song=$work/files/song.txt
for i in $(seq 200); do echo "line $i of a text that becomes a melody"; done >"$song"
"$prefix/bin/bytetune-render" -o "$work/expected.mid" "$song" >/dev/null

export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/home/data
export PULSE_RUNTIME_PATH=$work/runtime/pulse
export WORK=$work PREFIX=$prefix SONG=$song SOURCE_DIR=$source_dir
# What was heard, as raw 16-bit stereo at 44.1 kHz, which can be read while it is still written.
heard_peak() { sox -t raw -r 44100 -e signed -b 16 -c 2 "$WORK/heard.raw" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p'; }
# The text view's silver share of a screenshot (next to none without a file shown), and the
# harp colour's share (the melody's bars in the performance window).
silver_share() {
  convert "$1" -fuzz 1% -fill white -opaque "rgb(192,192,192)" -fill black +opaque white \
    -colorspace gray -format '%[fx:mean]' info:
}
harp_share() {
  convert "$1" -fuzz 2% -fill black +opaque "rgb(40,110,200)" -fill white -opaque "rgb(40,110,200)" \
    -colorspace gray -format '%[fx:mean]' info:
}
# Handed to the session's shell as text: xvfb-run, a POSIX shell, drops exported functions.
export MEASURES="$(declare -f heard_peak silver_share harp_share)"
"$source_dir/tests/support/run-under-xvfb.sh" bash -c '
  set -euo pipefail
  source "$SOURCE_DIR/tests/support/script-guard.sh"
  eval "$MEASURES"
  unset QT_QPA_PLATFORM  # the installed program as the desktop starts it
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr \
    -L module-native-protocol-unix -L "module-null-sink sink_name=heard" >"$WORK/pulse.log" 2>&1 &
  pulse=$!
  guard_on_exit "kill $pulse; wait $pulse"
  wait_until 60 "sound server" pactl info
  pactl set-default-sink heard
  parec -d heard.monitor --raw "$WORK/heard.raw" &
  guard_on_exit "kill $!; wait $!"
  cd "$WORK/files"
  "$PREFIX/bin/bytetune" ./song.txt >"$WORK/program.log" 2>&1 &
  program=$!
  guard_on_exit "kill $program; wait $program"
  wait_until 60 "melody written" test -s "$PREFIX/lib/bytetune/Bytetune.mid"
  heard() { awk -v p="$(heard_peak)" "BEGIN { exit !(p > 0.01) }"; }
  wait_until 60 "melody heard" heard
  # The windows are found by the process id that the toolkit sets on them: a name could be
  # mangled by the locale of the tool that reads it.
  wait_until 60 "main window" xdotool search --onlyvisible --pid "$program"
  main=$(xdotool search --onlyvisible --pid "$program" | head -1)
  shown() { import -window root "$WORK/screen.png" && awk -v s="$(silver_share "$WORK/screen.png")" "BEGIN { exit !(s > 0.04) }"; }
  wait_until 60 "file shown" shown
  # F2 opens the performance window, which the program makes once its window is up, with the
  # melody of the given file.
  xdotool windowactivate --sync "$main" key F2
  perform_window() { xdotool search --onlyvisible --pid "$program" | grep -vx "$main"; }
  wait_until 60 "performance window" perform_window
  perform=$(perform_window | head -1)
  drawn() { import -window "$perform" "$WORK/perform.png" && awk -v h="$(harp_share "$WORK/perform.png")" "BEGIN { exit !(h > 0.005) }"; }
  wait_until 60 "melody drawn in the performance window" drawn
'
if [ -n "${BYTETUNE_SCREENSHOT:-}" ]; then cp "$work/screen.png" "$BYTETUNE_SCREENSHOT"; fi
cmp -s "$prefix/lib/bytetune/Bytetune.mid" "$work/expected.mid" ||
  fail "the melody written differs from bytetune-render's (or none was written)"
peak=$(heard_peak)
silver=$(silver_share "$work/screen.png")
harp=$(harp_share "$work/perform.png")
[ ! -s "$work/program.log" ] || fail "the program wrote to the terminal: $(cat "$work/program.log")"
[ ! -e "$work/home/data/bytetune" ] || fail "a writable program folder keeps its files"

# The uninstall removes what was installed and leaves what the program and the user made.
echo "mine" >"$prefix/share/applications/users-own.desktop"
cmake -P "$source_dir/cmake/Uninstall.cmake" "$work/manifest.txt" >/dev/null
while read -r path; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "left after the uninstall: $path"
done <"$work/manifest.txt"
[ -s "$prefix/lib/bytetune/Bytetune.mid" ] || fail "the uninstall removed the melody the program wrote"
[ -s "$prefix/share/applications/users-own.desktop" ] || fail "the uninstall removed a file of the user"
echo "installed launcher: ok (peak heard $peak, text view share $silver, harp share $harp)"
