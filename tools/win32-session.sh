#!/usr/bin/env bash
# The private desktops that Win32-world tests run on. Each is an Xvfb display
# with a Wine prefix of its own, in a numbered folder of DIR; every prefix is
# a copy of one template prefix, made once, so that a new desktop starts in a
# second or two. Tests run in parallel, one per desktop: no test shares its
# display, keyboard focus or clipboard with another.
#
#   win32-session.sh prepare DIR          make the template prefix once
#   win32-session.sh start DIR [N]        start desktop N (default 0)
#   win32-session.sh run DIR CMD...       run CMD on a desktop (see below)
#   win32-session.sh stop DIR             end every desktop started in DIR
#
# "run" takes the desktop that CTest gave the test (the "displays" resource,
# in CTEST_RESOURCE_GROUP_0_DISPLAYS) and starts it the first time; run by
# hand, it takes desktop 0, which "start" must have started.
# A display that cannot be started or is gone is a set-up error, reported as
# such. A program built with -DSOLIDARIUM_SANITIZE=ON runs with
# AddressSanitizer's run-time preloaded (see sanitizer_environment).
set -uo pipefail

wine_fonts=/usr/share/wine/fonts
times_substitute='Z:\usr\share\fonts\opentype\urw-base35\NimbusRoman-Regular.otf'

command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: $0 prepare|start|stop|run DIR [desktop|command...]" >&2
  exit 2
fi
shift 2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
template="$dir/template"

setup_error() {
  echo "set-up error: $*" >&2
  exit 1
}

# The environment of a prefix: wine_environment PREFIX.
wine_environment() {
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  export WINEARCH=win64
}

# Runs a command while holding a lock file, so that two callers never make
# the template or start one desktop at the same time: locked FILE CMD...
# The lock is on descriptor 9, which the processes a desktop keeps running
# must not inherit (they would hold the lock for as long as they live).
locked() {
  local file=$1
  shift
  (
    flock 9 || exit 1
    "$@"
  ) 9>"$file"
}

# An Xvfb on a free display number, for the desktop folder $1; its number is
# written to $1/display once it accepts clients.
start_xvfb() {
  local folder=$1 fifo number=""
  fifo="$folder/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo" || setup_error "cannot make $fifo"
  # Xvfb writes the display number it picked to fd 3 once it accepts clients.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    </dev/null >"$folder/xvfb.log" 2>&1 3>"$fifo" 9>&- &
  echo $! >"$folder/xvfb.pid"
  read -r -t 30 number <"$fifo"
  rm -f "$fifo"
  if [ -z "$number" ] || ! xvfb_running "$folder"; then
    cat "$folder/xvfb.log" >&2
    stop_xvfb "$folder"
    setup_error "Xvfb did not start"
  fi
  echo ":$number" >"$folder/display"
}

xvfb_running() {
  [ -f "$1/xvfb.pid" ] && kill -0 "$(cat "$1/xvfb.pid")" 2>/dev/null
}

stop_xvfb() {
  if xvfb_running "$1"; then
    kill "$(cat "$1/xvfb.pid")" 2>/dev/null
  fi
  rm -f "$1/xvfb.pid" "$1/display"
}

# The template prefix, made once: Wine's first start, the system fonts and
# the settings every desktop needs. It is complete when its "ready" stamp is.
make_template() {
  # A template made before the font substitute was offered is made again.
  [ -f "$template/ready" ] &&
    grep -q '^"Times New Roman"="Nimbus Roman"' "$template/prefix/user.reg" 2>/dev/null &&
    return 0
  command -v Xvfb >/dev/null || setup_error "Xvfb is not installed (run tools/setup.sh)"
  command -v wine >/dev/null || setup_error "wine is not installed (run tools/setup.sh)"
  [ -d "$wine_fonts" ] || setup_error "$wine_fonts is missing (run tools/setup.sh)"
  echo "making the Wine prefix $template/prefix (once)"
  rm -rf "$template"
  mkdir -p "$template"
  start_xvfb "$template"
  DISPLAY=$(cat "$template/display")
  export DISPLAY
  wine_environment "$template/prefix"
  (
    wineboot --init && wineserver -w &&
      # Wine's own replacements of the system fonts ("MS Sans Serif",
      # Marlett for the caption buttons, ...) come with fonts-wine, in
      # Wine's data folder; this Wine looks for them only in the prefix's
      # Fonts folder.
      mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" &&
      ln -sf "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" &&
      # Without a window manager on the display, Wine would wait for one to
      # withdraw every top-level window it hides; its windows are left
      # unmanaged instead.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
      # Folders whose names begin with '.' are ordinary folders on the host:
      # the folder chooser lists them, so that it can open at a folder below
      # one (a build folder under a user's cache folder, for example).
      wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f &&
      # A new text's default font is "Times New Roman", which Linux does
      # not have: the prefix offers the metric-compatible Nimbus Roman of
      # fonts-urw-base35 under that name, to the font list and to GDI.
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
        /v 'Times New Roman (OpenType)' /d "$times_substitute" /f &&
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' \
        /d 'Nimbus Roman' /f &&
      wineserver -w
  ) >"$template/wineboot.log" 2>&1 9>&-
  local status=$?
  stop_xvfb "$template"
  if [ $status -ne 0 ]; then
    cat "$template/wineboot.log" >&2
    setup_error "making the Wine prefix failed"
  fi
  touch "$template/ready"
}

# Desktop N's prefix, a copy of the template. Wine's programs and libraries
# (system32, winsxs: most of the prefix) are never written once the prefix is
# made, so the copy shares them through hard links; the rest is copied.
copy_template() {
  local prefix=$1
  rm -rf "$prefix"
  mkdir -p "$prefix"
  tar -C "$template/prefix" --exclude=./drive_c/windows/system32 \
    --exclude=./drive_c/windows/winsxs -cf - . | tar -C "$prefix" -xf - ||
    setup_error "cannot copy the Wine prefix to $prefix"
  local shared
  for shared in drive_c/windows/system32 drive_c/windows/winsxs; do
    if [ -d "$template/prefix/$shared" ]; then
      cp -al "$template/prefix/$shared" "$prefix/$shared" ||
        setup_error "cannot link $shared into $prefix"
    fi
  done
  touch "$prefix/.copied"
}

# Wine's desktop process of the current prefix is running.
desktop_running() {
  local pid
  for pid in $(pgrep -f 'explorer.exe /desktop'); do
    grep -qxz "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && return 0
  done
  return 1
}

# Starts desktop folder $1 (Xvfb, the prefix's wineserver and its desktop
# process) unless it is running.
start_desktop() {
  local folder=$1
  mkdir -p "$folder"
  wine_environment "$folder/prefix"
  if xvfb_running "$folder" && desktop_running; then
    return 0
  fi
  local name=${folder##*/}
  echo "win32-session: starting desktop $name" >&2
  # What an interrupted run left behind is ended first, and gone before
  # anything new connects to the prefix. The wait is bounded: a process that
  # does not end holds the old server, and a hung start shows which step hung.
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null ||
      echo "win32-session: desktop $name: the last session's server did not end in 30 s" >&2
  fi
  stop_xvfb "$folder"
  if [ ! -f "$WINEPREFIX/.copied" ] || [ "$template/ready" -nt "$WINEPREFIX/.copied" ]; then
    echo "win32-session: desktop $name: copying the prefix" >&2
    copy_template "$WINEPREFIX"
  fi
  echo "win32-session: desktop $name: starting the display" >&2
  start_xvfb "$folder"
  DISPLAY=$(cat "$folder/display")
  export DISPLAY
  # Kept alive between test processes, ended by "stop".
  wineserver -p </dev/null >/dev/null 2>&1 9>&-
  # The desktop process, which Wine would otherwise start for the first
  # window of every run, serves the whole session; a program run under
  # AddressSanitizer could not start it.
  # A busy machine can take a while to start it. The process is taken as
  # started once it is seen three times in a row: while Wine's loader hands
  # over to the program, the process can be seen and then missed for a
  # moment. Now and then it hangs in its start, silently: after 30 s it is
  # ended and started again, three times at most.
  local seen=0 waited attempt desktop_pid
  : >"$folder/desktop.log"
  for attempt in 1 2 3; do
    echo "win32-session: desktop $name: starting Wine's desktop process" >&2
    setsid wine explorer.exe /desktop </dev/null >>"$folder/desktop.log" 2>&1 9>&- &
    desktop_pid=$!
    seen=0
    waited=$SECONDS
    while [ $((SECONDS - waited)) -lt 30 ]; do
      if desktop_running; then
        seen=$((seen + 1))
        [ $seen -ge 3 ] && break
      else
        seen=0
      fi
      sleep 0.1
    done
    [ $seen -ge 3 ] && break
    kill -KILL -- "-$desktop_pid" 2>/dev/null
    kill -KILL "$desktop_pid" 2>/dev/null
  done
  [ $seen -ge 3 ] || setup_error "Wine's desktop process did not start (see $folder/desktop.log)"
  # Wine closes a desktop, ending its desktop process, a second after the
  # last program on it has ended, and every test program would then start
  # a new one (a second or two each, far more on a busy machine). A command
  # interpreter that waits on its input for the whole session keeps the
  # desktop open: its input is a pipe that it holds open for writing
  # itself, so it never reads an end. "stop" ends it with the prefix's
  # wineserver.
  rm -f "$folder/keeper"
  mkfifo "$folder/keeper" || setup_error "cannot make $folder/keeper"
  setsid wine cmd.exe <>"$folder/keeper" >/dev/null 2>&1 9>&- &
}

stop_desktop() {
  local folder=$1
  wine_environment "$folder/prefix"
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
  fi
  stop_xvfb "$folder"
}

# What a desktop on which no window could be made looks like, on the error
# output: whether a plain X client still connects to its display, how many
# clients the display has, whether Wine's desktop process runs, and the end
# of that process's log. Shown before the desktop is started again, so that
# the cause can be told from a run's output.
describe_broken_desktop() {
  local folder=$1 name=${1##*/} xvfb clients="?" reachable=no desktop=no
  xvfb=$(cat "$folder/xvfb.pid" 2>/dev/null)
  [ -n "$xvfb" ] && clients=$(($(ls "/proc/$xvfb/fd" 2>/dev/null | wc -l)))
  xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && reachable=yes
  desktop_running && desktop=yes
  echo "win32-session: desktop $name ($DISPLAY): no window could be made; X server" \
    "reachable: $reachable, its open descriptors: $clients, Wine's desktop process" \
    "running: $desktop" >&2
  tail -n 5 "$folder/desktop.log" 2>/dev/null | sed "s/^/win32-session: desktop $name: /" >&2
}

# The desktop CTest gave this test, or 0.
allocated_desktop() {
  local allocation=${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}
  if [[ "$allocation" =~ id:([0-9]+) ]]; then
    echo "${BASH_REMATCH[1]}"
  fi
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

case "$command" in
  prepare)
    locked "$dir/template.lock" make_template || exit 1
    ;;
  start)
    desktop=${1:-0}
    [[ "$desktop" =~ ^[0-9]+$ ]] || setup_error "desktop '$desktop' is not a number"
    locked "$dir/template.lock" make_template || exit 1
    locked "$dir/$desktop.lock" start_desktop "$dir/$desktop" || exit 1
    echo "Win32 test display $(cat "$dir/$desktop/display"), prefix $dir/$desktop/prefix"
    ;;
  stop)
    for folder in "$dir"/[0-9]*/; do
      [ -d "$folder" ] && stop_desktop "${folder%/}"
    done
    true
    ;;
  run)
    [ $# -gt 0 ] || setup_error "nothing to run"
    desktop=$(allocated_desktop)
    if [ -n "$desktop" ]; then
      locked "$dir/template.lock" make_template || exit 1
      locked "$dir/$desktop.lock" start_desktop "$dir/$desktop" || exit 1
    else
      desktop=0
    fi
    folder="$dir/$desktop"
    xvfb_running "$folder" && [ -f "$folder/display" ] ||
      setup_error "the private X display is not running (run \"$0 start $dir\" first)"
    DISPLAY=$(cat "$folder/display")
    export DISPLAY
    wine_environment "$folder/prefix"
    sanitizer_environment "$1"
    # Wine starts helper processes (the desktop, services) that outlive the
    # program and would hold on to our caller's output pipe, so the program
    # writes to a file, which is streamed to our output while it runs. The
    # file is deleted at once (it lives on through the open descriptors), so
    # a run that is killed leaves nothing behind and has shown what it wrote.
    # A failed run that wrote nothing at all never reached the program's own
    # code (Wine did not get it started, which happens now and then while the
    # machine is busy): it is started once more. So is a run that is still
    # silent after $WIN32_SESSION_FIRST_OUTPUT seconds, when the caller sets
    # it: a test program writes its first line at once, and one that has not
    # hangs in Wine's start of the process, now and then, on a desktop that
    # has only just started.
    broken_desktop_checked=0
    for attempt in 1 2; do
      output=$(mktemp "$folder/output.XXXXXX") || setup_error "cannot make an output file in $folder"
      exec 3>"$output" 4<"$output"
      rm -f "$output"
      "${program_environment[@]}" "$@" >&3 2>&3 </dev/null 3>&- 4<&- &
      program=$!
      exec 3>&-
      started=$SECONDS
      silent=1
      hung=0
      while kill -0 "$program" 2>/dev/null; do
        cat <&4
        if [ $silent = 1 ] && [ -n "${WIN32_SESSION_FIRST_OUTPUT:-}" ]; then
          if [ "$(stat -L -c %s /dev/fd/4 2>/dev/null || echo 1)" != 0 ]; then
            silent=0
          elif [ $((SECONDS - started)) -ge "$WIN32_SESSION_FIRST_OUTPUT" ] && [ "$attempt" = 1 ]; then
            hung=1
            # bash would report the killed job on its error output.
            exec 5>&2 2>/dev/null
            kill -9 "$program"
          fi
        fi
        sleep 0.05
      done
      wait "$program"
      status=$?
      [ $hung = 1 ] && exec 2>&5 5>&-
      cat <&4
      wrote=$(stat -L -c %s /dev/fd/4 2>/dev/null || echo 1)
      if [ $hung = 1 ] && [ "$wrote" = 0 ]; then
        exec 4<&-
        echo "win32-session: the program wrote nothing in $WIN32_SESSION_FIRST_OUTPUT s; starting it again" >&2
        continue
      fi
      # A test program that finds no window can be made on its display ends
      # with status 2 and says so before any test runs. The desktop is then
      # broken for every later test too, not only this one: it is ended and
      # started afresh (display, Wine's server and desktop process) and the
      # program runs once more.
      if [ "$status" = 2 ] && [ "$attempt" = 1 ] && [ "$broken_desktop_checked" = 0 ] &&
        grep -q '^set-up error: no window can be created' /dev/fd/4 2>/dev/null; then
        broken_desktop_checked=1
        exec 4<&-
        describe_broken_desktop "$folder"
        echo "win32-session: desktop $desktop: starting it again" >&2
        locked "$dir/$desktop.lock" stop_desktop "$folder"
        locked "$dir/$desktop.lock" start_desktop "$folder" || exit 1
        DISPLAY=$(cat "$folder/display")
        export DISPLAY
        wine_environment "$folder/prefix"
        continue
      fi
      exec 4<&-
      [ "$status" -ne 0 ] && [ "$wrote" = 0 ] && [ "$attempt" = 1 ] || break
      echo "win32-session: the program ended with status $status before writing anything; starting it again" >&2
    done
    exit $status
    ;;
  *)
    echo "usage: $0 prepare|start|stop|run DIR [desktop|command...]" >&2
    exit 2
    ;;
esac
