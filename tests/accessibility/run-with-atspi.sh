#!/usr/bin/env bash
# Runs a program as a desktop with a screen reader runs it: a private session bus, the
# accessibility bus on it, accessibility switched on, and a private X server with a window
# manager (run-under-xvfb.sh):
#   run-with-atspi.sh PROGRAM [ARGS...]
set -euo pipefail

if [ -z "${BYTETUNE_ATSPI_SESSION:-}" ]; then
  export BYTETUNE_ATSPI_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true; wait "$launcher" 2>/dev/null || true' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$(dirname "$0")/../support/run-under-xvfb.sh" "$@"
