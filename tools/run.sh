#!/usr/bin/env bash
# Sets up the machine, builds Solidarium and starts it under Wine.
# Usage: tools/run.sh [project.qvp]
# Wine draws the program's windows on an X display; without one, give it a
# virtual display: xvfb-run -a -s "-screen 0 1280x1024x24" tools/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

# Without a display the program cannot make a single window: say so at once,
# before anything is installed or built.
if [ -z "${DISPLAY:-}" ]; then
  {
    echo "run: Solidarium needs an X display, and DISPLAY is not set."
    echo "Run it from a desktop session, or on a virtual display:"
    echo "    xvfb-run -a -s \"-screen 0 1280x1024x24\" tools/run.sh${*:+ $*}"
    if ! command -v xvfb-run >/dev/null; then
      echo "(xvfb-run comes with the package xvfb, which tools/setup.sh installs.)"
    fi
  } >&2
  exit 2
fi

export WINEPREFIX="${WINEPREFIX:-$HOME/.solidarium-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=}"
# Wine's first start in a session (its server and system processes) takes
# seconds: with Wine installed and the prefix made, a process that does
# nothing starts it now, while the set-up check and the build run.
if [ -f "$WINEPREFIX/system.reg" ] && command -v wine >/dev/null; then
  wine cmd /c exit >/dev/null 2>&1 </dev/null &
fi

"$root/tools/setup.sh"
# A new build folder is made with Ninja; an existing one keeps the generator
# it was made with. Only the program and what it links are built, and the
# build tool itself configures again when a CMake file changed.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target Solidarium -j"$(nproc)"

program="$build/src/app/Solidarium.exe"
if [ ! -x "$program" ]; then
  echo "run: $program was not built" >&2
  exit 1
fi
# Wine's replacements of the system fonts (fonts-wine) are looked for only in
# the prefix's Fonts folder.
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# A new text's default font is "Times New Roman", which Linux does not have:
# the prefix offers the metric-compatible Nimbus Roman (fonts-urw-base35)
# under that name, to the font list and to GDI.
if ! grep -q '^"Times New Roman"="Nimbus Roman"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
    /v 'Times New Roman (OpenType)' \
    /d 'Z:\usr\share\fonts\opentype\urw-base35\NimbusRoman-Regular.otf' /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' \
    /d 'Nimbus Roman' /f >/dev/null 2>&1 || true
fi
# Folders whose names begin with '.' are ordinary folders on the host: the
# folder chooser lists them, so that it can open at a folder below one.
if ! grep -q '^"ShowDotFiles"="Y"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 || true
fi
# Without a window manager on the display (a virtual one, say), Wine would
# wait two seconds for one to withdraw every window it hides: its windows
# are then left unmanaged. The choice is kept in the prefix and written
# again only when the display's kind changed.
managed=Y
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || managed=N
if ! grep -q "^\"Managed\"=\"$managed\"" "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1 || true
fi
status=0
"$program" "$@" || status=$?
# The program ends with 3 when it could not make its main window.
if [ "$status" -eq 3 ]; then
  echo "run: Solidarium could not open its window on the display \"$DISPLAY\"." >&2
fi
exit "$status"
