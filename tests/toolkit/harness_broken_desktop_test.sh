#!/usr/bin/env bash
# The Win32 harness starts a desktop afresh when a test program finds that no
# window can be made on it, and runs the program once more there; a program
# that fails for any other reason is not run again.
# Usage: harness_broken_desktop_test.sh SESSION_SCRIPT SESSION_DIR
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

desktop=0
if [[ "${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}" =~ id:([0-9]+) ]]; then
  desktop=${BASH_REMATCH[1]}
fi
xvfb_pid() { cat "$dir/$desktop/xvfb.pid"; }

# The first run says what a test program says on a broken desktop and keeps
# the display server it ran on; the second tells whether it runs on another.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
work=$1 xvfb=$2
if [ ! -f "$work/first" ]; then
  cat "$xvfb" >"$work/first"
  echo "set-up error: no window can be created (DISPLAY=$DISPLAY); a test's words"
  exit 2
fi
[ "$(cat "$xvfb")" != "$(cat "$work/first")" ] && echo "second start on a new display"
exit 0
PROGRAM
chmod +x "$work/program"

"$session" run "$dir" "$work/program" "$work" "$dir/$desktop/xvfb.pid" >"$log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the second start's status 0 was not passed on (got $status)"
grep -q "second start on a new display" "$log" || fail "the program did not run again on a new display"
grep -q "desktop $desktop: starting it again" "$log" || fail "the restart was not reported"

# Any other failure, status 2 among them, is the program's own answer.
cat >"$work/other" <<'PROGRAM'
#!/usr/bin/env bash
echo "ran" >>"$1/runs"
echo "error: a test's own failure"
exit 2
PROGRAM
chmod +x "$work/other"
before=$(xvfb_pid)
"$session" run "$dir" "$work/other" "$work" >"$log" 2>&1
status=$?
[ "$status" = 2 ] || fail "the other failure's status 2 was not passed on (got $status)"
[ "$(wc -l <"$work/runs")" = 1 ] || fail "a program that failed for its own reasons ran again"
[ "$(xvfb_pid)" = "$before" ] || fail "a program's own failure started the desktop again"
echo "a broken desktop is started again, a program's own failure is not"
