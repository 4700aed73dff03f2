#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Bytetune need.
# Idempotent and quiet when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  qt6-base-dev libgl-dev
  libfluidsynth-dev fluidsynth timgm6mb-soundfont
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libx11-dev
  xvfb xauth openbox x11-utils
  sox
  pulseaudio pulseaudio-utils libpulse-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-mido
  imagemagick
)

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
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
