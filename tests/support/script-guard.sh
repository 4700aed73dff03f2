# Sourced first by every test script, with no arguments:
#   source "$(dirname "$0")/../support/script-guard.sh"
# The script becomes the leader of a process group of its own, and whatever it started (X
# servers, sound servers, buses, recorders) ends with it, whether it passes, fails or is stopped.
# Its own deadline, guard_deadline SECONDS, ends it before the test runner's time-out would kill
# it with a signal that no script can catch, which would leave its servers running.

# Leader of a group of its own: the test runner started the script inside its own group, which
# a kill of the group would take down with it. The fields after the command's name are state,
# parent and group. A guarded script started by another (run-under-xvfb.sh by a test script)
# stays in the first one's group, which ends it with everything else.
guard_group=$(cut -d')' -f2 /proc/$$/stat | awk '{ print $3 }')
if [ "${BYTETUNE_GUARD_GROUP:-}" != "$guard_group" ]; then
  [ "$guard_group" = "$$" ] || exec setsid bash "$0" "$@"
  export BYTETUNE_GUARD_GROUP=$$
fi

guard_cleanups=()
# Runs COMMAND... when the script ends, after the commands given before it were run, in the
# reverse order (what started last ends first).
guard_on_exit() { guard_cleanups=("$*" "${guard_cleanups[@]}"); }

guard_end() {
  local status=$?
  trap '' TERM INT HUP
  local c
  for c in "${guard_cleanups[@]}"; do eval "$c" || true; done
  # Everything else of the group (the script itself ignores the signal now), when it leads it.
  [ "$BYTETUNE_GUARD_GROUP" != "$$" ] || kill -TERM -- "-$$" 2>/dev/null || true
  exit "$status"
}
trap guard_end EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Ends the script, and all it started, with a line saying so after SECONDS: a guard against a hang,
# never a measure, so generous.
guard_deadline() {
  local seconds=$1
  [ "$BYTETUNE_GUARD_GROUP" = "$$" ] || return 0  # the leading script's deadline holds
  (
    trap - EXIT TERM INT HUP
    sleep "$seconds"
    echo "FAILED: $(basename "$0") still running after ${seconds} s" >&2
    kill -TERM -- "-$BYTETUNE_GUARD_GROUP" 2>/dev/null
  ) </dev/null &
}

# Waits until COMMAND... succeeds, trying again as long as it fails; fails the script when
# SECONDS pass first (a hang guard: a minute where nothing slower is expected), naming WHAT.
#   wait_until SECONDS WHAT COMMAND...
wait_until() {
  local seconds=$1 what=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || { echo "FAILED: no $what after ${seconds} s" >&2; exit 1; }
    sleep 0.02
  done
}
