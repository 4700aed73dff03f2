#!/usr/bin/env bash
# Runs a command that starts servers of its own (a session bus, say) so that they end with the
# test, also when it hangs: the command runs in a process group that ends as a whole, with a
# deadline of BYTETUNE_GUARD_SECONDS (240 unless set) before the test runner's time-out.
#   run-guarded.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/script-guard.sh"
guard_deadline "${BYTETUNE_GUARD_SECONDS:-240}"
"$@"
