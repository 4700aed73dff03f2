#!/usr/bin/env bash
# Builds Bytetune and installs it for the current user under ~/.local (no root needed):
#   ./install.sh [PREFIX]
# The program and its desktop entry, icon, metainfo and manual page go under PREFIX
# (~/.local by default). `cmake --build build --target uninstall` removes them again.
set -euo pipefail
cd "$(dirname "$0")"
prefix=${1:-$HOME/.local}
./scripts/install-deps.sh run
./scripts/build.sh build -DBYTETUNE_BUILD_TESTS=OFF -DBYTETUNE_BUILD_BENCH=OFF -DBYTETUNE_FUZZ=OFF \
  "-DCMAKE_INSTALL_PREFIX=$prefix" -- bytetune bytetune-render
# The install strips the programs and refreshes the desktop's caches, so that menus and
# "Open with" pick up the new entry at once.
cmake --install build >/dev/null
echo "Bytetune is installed: $prefix/bin/bytetune (files listed in build/install_manifest.txt)"
case ":$PATH:" in *":$prefix/bin:"*) ;; *) echo "Add $prefix/bin to PATH to start it as bytetune." ;; esac
