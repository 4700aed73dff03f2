#!/usr/bin/env bash
# Runs a program as a desktop with a screen reader runs it: a private session bus, the
# accessibility bus on it, accessibility switched on, and a private X server with a window
# manager (run-under-xvfb.sh):
#   run-with-atspi.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/../support/script-guard.sh"

if [ -z "${BYTETUNE_ATSPI_SESSION:-}" ]; then
  guard_deadline "${BYTETUNE_GUARD_SECONDS:-240}"
  export BYTETUNE_ATSPI_SESSION=1
  dbus-run-session -- "$0" "$@"
  exit
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
guard_on_exit 'kill "$launcher" 2>/dev/null; wait "$launcher" 2>/dev/null'
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$(dirname "$0")/../support/run-under-xvfb.sh" "$@"
