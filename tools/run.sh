#!/usr/bin/env bash
# Sets up the machine, builds Solidarium and starts it under Wine.
# Usage: tools/run.sh [project.qvp]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

program="$build/src/app/Solidarium.exe"
if [ ! -x "$program" ]; then
  echo "run: $program was not built" >&2
  exit 1
fi
export WINEPREFIX="${WINEPREFIX:-$HOME/.solidarium-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=}"
# Wine's replacements of the system fonts (fonts-wine) are looked for only in
# the prefix's Fonts folder.
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
exec "$program" "$@"
