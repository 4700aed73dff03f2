#!/usr/bin/env bash
# Installs the Debian 12 packages that Bytetune needs:
#   scripts/install-deps.sh run    building and running the program and bytetune-render
#   scripts/install-deps.sh test   also everything the tests, benchmarks, fuzz targets and
#                                  sanitizer builds of ./test.sh need (the default)
# Idempotent and quiet when everything is present. Recommended packages are skipped, so each
# one that a build needs is named here.
set -euo pipefail

profile=${1:-test}
run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  # fluidsynth too: the library's CMake package names its command-line program.
  libfluidsynth-dev fluidsynth timgm6mb-soundfont
  libjpeg62-turbo-dev libpng-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libx11-dev libfontconfig-dev
  # the window on a Wayland desktop, and the toolkit's own dialogs in the program's language
  qt6-wayland qt6-translations-l10n
)
test=(
  # clang for the fuzz targets; its sanitizer and libFuzzer runtimes are only recommended by it.
  clang libclang-rt-14-dev
  libjpeg-turbo-progs
  xvfb xauth openbox x11-utils xdotool
  # the first-PLAY benchmark presses keys through the X server as a keyboard does
  libxtst-dev
  sox
  pulseaudio pulseaudio-utils libpulse-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-mido
  dbus libglib2.0-bin at-spi2-core python3-pyatspi
  # the desktop's media-player client, for the media controls' tests
  playerctl
  imagemagick
  desktop-file-utils appstream
  # the desktop's own clients of the desktop entry and the manual page
  xdg-utils groff-base
  # a headless Wayland compositor for the tests of a Wayland session
  weston
  # a private sound server for the test that hears the installed program play
  pulseaudio pulseaudio-utils
  # the score checks: MuseScore 3 reads the MusicXML file and writes it back as MIDI, LilyPond
  # engraves it; both run headless. LilyPond's text fonts (TeX Gyre) are only recommended by it.
  musescore3 lilypond fonts-texgyre
)
case $profile in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps.sh: installing the packages failed (apt-get output above)" >&2
  exit 1
fi
