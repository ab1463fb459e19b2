#!/usr/bin/env bash
# The Win32 harness starts a program once more when it has written nothing
# in the time the caller allows (WIN32_SESSION_FIRST_OUTPUT): Wine now and
# then hangs in starting a process on a desktop that has just started.
# Usage: harness_restart_test.sh SESSION_SCRIPT SESSION_DIR
set -uo pipefail
session=$1
dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log

fail() {
  echo "FAILED: $*" >&2
  echo "--- harness output:" >&2
  cat "$log" >&2
  exit 1
}

# A stand-in that hangs silently at its first start and writes at its second.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
if [ ! -f "$1/started" ]; then
  touch "$1/started"
  exec sleep 60
fi
echo "second start"
exit 3
PROGRAM
chmod +x "$work/program"

WIN32_SESSION_FIRST_OUTPUT=2 "$session" run "$dir" "$work/program" "$work" >"$log" 2>&1
status=$?
[ "$status" = 3 ] || fail "the second start's status 3 was not passed on (got $status)"
grep -q "second start" "$log" || fail "the second start's output did not show"
grep -q "wrote nothing in 2 s; starting it again" "$log" || fail "the restart was not reported"
# A program that writes at once is started only once.
rm -f "$work/started"
touch "$work/started"
WIN32_SESSION_FIRST_OUTPUT=2 "$session" run "$dir" "$work/program" "$work" >"$log" 2>&1
[ "$(grep -c "second start" "$log")" = 1 ] || fail "a program that wrote at once ran again"
! grep -q "starting it again" "$log" || fail "a program that wrote at once was restarted"
echo "a silent start is started again, a talking one is not"
