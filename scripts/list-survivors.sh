#!/usr/bin/env bash
# Lists the processes that carry MARKER=VALUE in their environment, that is, those started by a
# run that exported it, other than this script and its callers:
#   scripts/list-survivors.sh MARKER VALUE
# Prints one line per process (pid and command line); exits 1 when there is any.
set -uo pipefail
marker="$1=$2"
skip=" $$ "
pid=$$
while [ "$pid" -gt 1 ]; do  # this script's ancestors carry the marker too
  pid=$(cut -d')' -f2 "/proc/$pid/stat" 2>/dev/null | awk '{ print $2 }') || break
  [ -n "$pid" ] || break
  skip+="$pid "
done
found=0
for dir in /proc/[0-9]*; do
  pid=${dir#/proc/}
  case $skip in *" $pid "*) continue ;; esac
  if { tr "\0" "\n" <"$dir/environ"; } 2>/dev/null | grep -xF "$marker" >/dev/null; then
    command=$({ tr "\0" " " <"$dir/cmdline"; } 2>/dev/null)
    [ -n "$command" ] || continue  # a process that has just ended
    echo "$pid $command"
    found=1
  fi
done
exit "$found"
