#!/usr/bin/env bash
# The run command without a display says what to do and ends at once with
# status 2, before it installs or builds anything.
# Usage: run_command_test.sh RUN_COMMAND
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT

env -u DISPLAY "$1" scene.qvp >"$log" 2>&1
status=$?
fail() {
  echo "FAILED: $*" >&2
  echo "--- its output:" >&2
  cat "$log" >&2
  exit 1
}
[ "$status" -eq 2 ] || fail "status $status, expected 2"
grep -q '^run: Solidarium needs an X display, and DISPLAY is not set\.$' "$log" ||
  fail "no message about the display"
grep -qF 'xvfb-run -a -s "-screen 0 1280x1024x24" tools/run.sh scene.qvp' "$log" ||
  fail "no xvfb-run line with the arguments"
! grep -q 'ninja\|Re-checking\|setup:' "$log" || fail "it went on to set up or build"
echo "ok"
