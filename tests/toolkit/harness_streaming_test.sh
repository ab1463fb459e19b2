#!/usr/bin/env bash
# The Win32 harness shows a program's output while it runs, so a program that
# hangs and is killed (as CTest does on a timeout) has shown what it wrote,
# and leaves no output file behind.
# Usage: harness_streaming_test.sh SESSION_SCRIPT SESSION_DIR
set -uo pipefail
session=$1
dir=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- harness output:" >&2
  cat "$log" >&2
  exit 1
}

# Only this test's desktop is looked at: tests on the other desktops make
# (and at once delete) output files of their own meanwhile.
desktop=0
if [[ "${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}" =~ id:([0-9]+) ]]; then
  desktop=${BASH_REMATCH[1]}
fi
outputs() { find "$dir/$desktop" -maxdepth 1 -name 'output.*' | sort; }
before=$(outputs)

# The program writes one line and then waits far longer than this test does.
setsid "$session" run "$dir" sh -c 'echo "before the hang"; exec sleep 60' >"$log" 2>&1 &
run=$!
# (The first run on a desktop starts it, which takes a few seconds.)
for _ in $(seq 1 500); do
  grep -q "before the hang" "$log" && break
  sleep 0.1
done
grep -q "before the hang" "$log" || {
  kill -KILL -- "-$run" 2>/dev/null
  fail "the line written before the hang did not show while the program ran"
}
# Killed the way a timeout kills: the whole process group, without warning.
kill -KILL -- "-$run"
wait "$run" 2>/dev/null
leftovers=$(comm -13 <(echo "$before") <(outputs))
[ -z "$leftovers" ] || fail "output files left behind: $leftovers"
echo "streamed before the kill, nothing left behind"
