#!/usr/bin/env bash
# Renders the PNG icons from icons/bytetune.svg; the outputs are committed, so building needs
# no SVG renderer. Run again after changing the SVG (needs rsvg-convert, package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 48 128 256; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" bytetune.svg -o "$size/bytetune.png"
done
