#!/usr/bin/env bash
# The private desktop that Win32-world tests run on: an Xvfb display and a
# Wine prefix, both inside a folder of the build tree.
#
#   win32-session.sh start DIR        start Xvfb, make the prefix once, start wineserver
#   win32-session.sh stop DIR         end wineserver and the Xvfb started by "start"
#   win32-session.sh run DIR CMD...   run CMD on that display and prefix
#
# A display that cannot be started or is gone is a set-up error, reported as such.
# A program built with -DSOLIDARIUM_SANITIZE=ON runs with AddressSanitizer's
# run-time preloaded (see sanitizer_environment).
set -uo pipefail

wine_fonts=/usr/share/wine/fonts

command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|run DIR [command...]" >&2
  exit 2
fi
shift 2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

setup_error() {
  echo "set-up error: $*" >&2
  exit 1
}

wine_environment() {
  export WINEPREFIX="$dir/prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  export WINEARCH=win64
}

# Wine's desktop process of this prefix is running.
desktop_running() {
  local pid
  for pid in $(pgrep -f 'explorer.exe /desktop'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# A program linked with AddressSanitizer (a Winelib program NAME whose module
# NAME.so needs libasan) runs with the run-time preloaded, since Wine's loader
# comes first otherwise. Leak checking stays off: LeakSanitizer's tracer
# crashes now and then at the exit of a Wine process, failing a test that
# passed.
# Only the program gets these, not the tools this script runs.
program_environment=()
sanitizer_environment() {
  local module="$1.so" runtime
  [ -f "$module" ] || return 0
  runtime=$(ldd "$module" 2>/dev/null | awk '/libasan/ { print $3 }')
  [ -n "$runtime" ] || return 0
  program_environment=(env "LD_PRELOAD=$runtime"
    "ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}")
}

xvfb_running() {
  [ -f "$dir/xvfb.pid" ] && kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null
}

stop_xvfb() {
  if xvfb_running; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null
  fi
  rm -f "$dir/xvfb.pid" "$dir/display"
}

case "$command" in
  start)
    command -v Xvfb >/dev/null || setup_error "Xvfb is not installed (run tools/setup.sh)"
    command -v wine >/dev/null || setup_error "wine is not installed (run tools/setup.sh)"
    # What an interrupted run left behind is ended first.
    wine_environment
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    stop_xvfb
    fifo="$dir/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo" || setup_error "cannot make $fifo"
    # Xvfb writes the display number it picked to fd 3 once it accepts clients.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
      </dev/null >"$dir/xvfb.log" 2>&1 3>"$fifo" &
    echo $! >"$dir/xvfb.pid"
    number=""
    read -r -t 30 number <"$fifo"
    rm -f "$fifo"
    if [ -z "$number" ] || ! xvfb_running; then
      cat "$dir/xvfb.log" >&2
      stop_xvfb
      setup_error "Xvfb did not start"
    fi
    echo ":$number" >"$dir/display"
    export DISPLAY=":$number"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "making the Wine prefix $WINEPREFIX (once)"
      wineboot --init >"$dir/wineboot.log" 2>&1 || {
        cat "$dir/wineboot.log" >&2
        setup_error "wineboot failed"
      }
      wineserver -w
    fi
    # Wine's own replacements of the system fonts ("MS Sans Serif", Marlett
    # for the caption buttons, ...) come with fonts-wine, in Wine's data
    # folder; this Wine looks for them only in the prefix's Fonts folder.
    [ -d "$wine_fonts" ] || setup_error "$wine_fonts is missing (run tools/setup.sh)"
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    ln -sf "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" ||
      setup_error "cannot link Wine's fonts into the prefix"
    # Without a window manager on the display, Wine would wait for one to
    # withdraw every top-level window it hides; its windows are left
    # unmanaged instead.
    if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$dir/wineboot.log" 2>&1 ||
        setup_error "cannot configure the Wine prefix"
      wineserver -w
    fi
    # Kept alive between test processes, ended by "stop".
    wineserver -p </dev/null >/dev/null 2>&1
    # The desktop process, which Wine would otherwise start for the first
    # window of every run, serves the whole session; a program run under
    # AddressSanitizer could not start it.
    setsid wine explorer.exe /desktop </dev/null >"$dir/desktop.log" 2>&1 &
    for _ in $(seq 1 100); do
      desktop_running && break
      sleep 0.1
    done
    desktop_running || setup_error "Wine's desktop process did not start (see $dir/desktop.log)"
    echo "Win32 test display $DISPLAY, prefix $WINEPREFIX"
    ;;
  stop)
    wine_environment
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 2>/dev/null
    fi
    stop_xvfb
    ;;
  run)
    [ $# -gt 0 ] || setup_error "nothing to run"
    xvfb_running && [ -f "$dir/display" ] ||
      setup_error "the private X display is not running (the win32 set-up test starts it)"
    DISPLAY=$(cat "$dir/display")
    export DISPLAY
    wine_environment
    sanitizer_environment "$1"
    # Wine starts helper processes (the desktop, services) that outlive the
    # program and would hold on to our caller's output pipe, so the program
    # writes to a file, which is streamed to our output while it runs. The
    # file is deleted at once (it lives on through the open descriptors), so
    # a run that is killed leaves nothing behind and has shown what it wrote.
    # A failed run that wrote nothing at all never reached the program's own
    # code (Wine did not get it started, which happens now and then while the
    # machine is busy): it is started once more.
    for attempt in 1 2; do
      output=$(mktemp "$dir/output.XXXXXX") || setup_error "cannot make an output file in $dir"
      exec 3>"$output" 4<"$output"
      rm -f "$output"
      "${program_environment[@]}" "$@" >&3 2>&3 </dev/null 3>&- 4<&- &
      program=$!
      exec 3>&-
      while kill -0 "$program" 2>/dev/null; do
        cat <&4
        sleep 0.05
      done
      wait "$program"
      status=$?
      cat <&4
      wrote=$(stat -L -c %s /dev/fd/4 2>/dev/null || echo 1)
      exec 4<&-
      [ "$status" -ne 0 ] && [ "$wrote" = 0 ] && [ "$attempt" = 1 ] || break
      echo "win32-session: the program ended with status $status before writing anything; starting it again" >&2
    done
    exit $status
    ;;
  *)
    echo "usage: $0 start|stop|run DIR [command...]" >&2
    exit 2
    ;;
esac
