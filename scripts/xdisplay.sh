#!/usr/bin/env bash
# Starts a private desktop on a virtual screen (Xvfb), and takes it down again with everything
# that ran on it. Sourced by the scripts that give programs a desktop: tests/with_x11.sh,
# tests/with_wine.sh and scripts/screenshots.sh. Each sets its own traps:
#   source scripts/xdisplay.sh
#   xdisplay_isolate "$0" "$@"     # the tests' runners, first of all: the script again, in
#                                  # namespaces of its own
#   trap xdisplay_stop EXIT        # the desktop goes when the script ends,
#   trap 'exit 143' TERM INT HUP   # also when it is ended
#   xdisplay_start DESKTOP [WIDTHxHEIGHT [MONITORS]]   # returns 77 when a tool is missing
#   ...                                                 # run programs on $DISPLAY
# DESKTOP is a line of scripts/desktops.txt, the one table of desktops (how each starts, how
# it is known to be up, what it needs): an X session, Xvfb with a window manager (openbox,
# metacity, kwin, i3, fluxbox, wmaker, pekwm) or none; or a Wayland session nested in Xvfb,
# whose compositor runs XWayland (mutter-wayland, kwin-wayland). MONITORS splits the screen
# into RandR monitors, as "1600x1000+0+0,1280x1024+1600+0".
# Exports DISPLAY (X clients: the session's XWayland in a Wayland session), XAUTHORITY, in a
# Wayland session also WAYLAND_DISPLAY, XDG_RUNTIME_DIR and XDG_SESSION_TYPE, and
# XDISPLAY_HOST, the Xvfb that shows the whole desktop.
#
# A script owns its display, and nothing it started outlives it. xdisplay_isolate runs it as
# the first process of a PID namespace of its own, with its own network namespace (X's
# abstract sockets, the D-Bus buses) and a mount namespace with its own /tmp/.X11-unix: no
# process of another run can reach its X server, nor any of its processes another run's, and
# when the script ends, however it ends, the kernel ends whatever of it is left. (KWin, taken
# down with its display, can crash, and its crash handler starts kwin_x11 again a second
# later, which then took over whatever X server had the display number by then: another
# test's.) Where namespaces cannot be made (not root), the run's processes are known by a
# mark in their environment. Either way the X server lets in only clients with the run's own
# cookie ($XAUTHORITY), and xdisplay_stop ends the desktop before its X server, so that no
# window manager sees its display go.

xdisplay_table=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/desktops.txt
xdisplay_server=""  # the Xvfb
xdisplay_desktop="" # the window manager or compositor, as started
xdisplay_mark=""    # the run's mark, where it has no namespaces of its own
xdisplay_files=()

# Runs the script ($1, with its arguments) again as the first process of namespaces of its
# own, where it may make them; returns where it is that process already, or where it may not.
xdisplay_isolate() {
  [ $$ = 1 ] && return 0
  local namespaces=(unshare --pid --fork --kill-child --mount-proc --mount --net)
  "${namespaces[@]}" true 2>/dev/null || return 0
  exec "${namespaces[@]}" -- "$BASH" -c '
    mkdir -p -m 1777 /tmp/.X11-unix && mount -t tmpfs -o mode=1777 xdisplay /tmp/.X11-unix ||
      { echo "xdisplay: no folder of X sockets of its own" >&2; exit 1; }
    # The run'"'"'s own loopback, for what its programs serve each other (a page and its browser).
    ip link set lo up 2>/dev/null || true
    exec "$BASH" "$@"' xdisplay "$@"
}

# The table's line for a desktop: NAME RUNS UP TOOLS START.
xdisplay_desktop_line() {
  awk -v name="$1" '$1 == name { print; found = 1 } END { exit !found }' "$xdisplay_table"
}

# Waits until the command that follows succeeds, $1 tenths of a second at most, looking every
# tenth; gives up at once when it answers 2: what it waits for can no longer come.
xdisplay_wait() {
  local tenths=$1 i rc
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0 || rc=$?
    [ $rc = 2 ] && return 1
    sleep 0.1
  done
  return 1
}

xdisplay_start() {
  local desktop=${1:-openbox} size=${2:-1600x1000} monitors=${3:-}
  local line name runs up tools start tool
  line=$(xdisplay_desktop_line "$desktop") || { echo "unknown desktop: $desktop" >&2; return 2; }
  read -r name runs up tools start <<<"$line"
  [ "$tools" = - ] && tools=""
  for tool in Xvfb xauth xprop xrandr dbus-daemon ${tools//,/ }; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; return 77; }
  done
  if [ $$ != 1 ] && [ -z "$xdisplay_mark" ]; then
    xdisplay_mark=xdisplay-$$-$SRANDOM
    export XDISPLAY_RUN="${XDISPLAY_RUN:+$XDISPLAY_RUN }$xdisplay_mark"
  fi
  # A desktop that does not come up (a window manager that ends, or is slow beyond reason on a
  # busy machine) gets one more try, on a new display.
  xdisplay_try "$up" "$start" "$size" "$monitors" && return 0
  echo "$desktop did not come up: once more" >&2
  xdisplay_stop
  xdisplay_try "$up" "$start" "$size" "$monitors"
}

xdisplay_try() {
  local up=$1 start=$2 size=$3 monitors=$4 cookie number bus
  xdisplay_xwayland=""
  xdisplay_home=$(mktemp -d)
  xdisplay_files+=("$xdisplay_home")
  mkdir -m 700 "$xdisplay_home/runtime"
  mkfifo "$xdisplay_home/number"
  # The run's cookie: the X server reads every cookie in its file, whatever display it names;
  # the clients look for the one of their display, added once the number is known.
  export XAUTHORITY=$xdisplay_home/xauthority
  : >"$XAUTHORITY"
  cookie=$(mcookie)
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
  # Xvfb picks a free display number itself, and writes it once it takes clients.
  # -noreset: it does not start over each time its last client leaves.
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$xdisplay_home/number" >"$xdisplay_home/xvfb.log" 2>&1 &
  xdisplay_server=$!
  disown # how it ended shows in its log, not as a notice of the shell's
  read -r -t 30 number <"$xdisplay_home/number" || true
  [ -n "$number" ] || { echo "Xvfb did not start" >&2; cat "$xdisplay_home/xvfb.log" >&2; return 1; }
  export DISPLAY=:$number XDISPLAY_HOST=:$number
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
  xdisplay_monitors "$monitors" || return 1
  [ "$up" = x ] && return 0

  # The desktop, in its own folder, with its settings there (nothing of the user's desktop
  # read or written), on a D-Bus session bus of its own. What it says goes to a file, shown
  # only when it does not come up.
  bus=$(dbus-daemon --session --fork --print-address 2>>"$xdisplay_home/desktop.log") ||
    { echo "no D-Bus session bus" >&2; xdisplay_report; return 1; }
  (cd "$xdisplay_home" && exec env DBUS_SESSION_BUS_ADDRESS="$bus" XDG_CONFIG_HOME="$xdisplay_home/config" \
    XDG_CACHE_HOME="$xdisplay_home/cache" XDG_DATA_HOME="$xdisplay_home/data" XDG_RUNTIME_DIR="$xdisplay_home/runtime" \
    GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 width="${size%x*}" height="${size#*x}" bash -c "$start") \
    >>"$xdisplay_home/desktop.log" 2>&1 &
  xdisplay_desktop=$!
  disown
  if ! xdisplay_wait 600 "xdisplay_up_$up"; then
    echo "the desktop did not come up on $DISPLAY" >&2
    xdisplay_report
    return 1
  fi
  [ "$up" = wayland ] &&
    export WAYLAND_DISPLAY=wayland-zv XDG_RUNTIME_DIR=$xdisplay_home/runtime XDG_SESSION_TYPE=wayland DISPLAY=$xdisplay_xwayland
  return 0
}

# Whether the desktop is up, answering 2 once it has ended. A window manager announces itself
# on the root window with a check window that names itself in turn.
xdisplay_up_wm() {
  xdisplay_running "$xdisplay_desktop" || return 2
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}

# A Wayland compositor: its socket, then its XWayland (the display on the command line of the
# Xwayland that runs with the session's runtime folder), whose cookie the run's clients get
# too, then the compositor's X11 window manager on it.
xdisplay_up_wayland() {
  xdisplay_running "$xdisplay_desktop" || return 2
  local runtime=$xdisplay_home/runtime p cookie
  [ -S "$runtime/wayland-zv" ] || return 1
  if [ -z "${xdisplay_xwayland:-}" ]; then
    for p in $(pgrep -x Xwayland); do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$runtime" || continue
      xdisplay_xwayland=$(ps -o args= -p "$p" | grep -o ' :[0-9]*' | head -n1 | tr -d ' ')
      for cookie in $(ps -o args= -p "$p" | grep -o -- '-auth [^ ]*' | cut -d' ' -f2); do
        xauth -q -f "$XAUTHORITY" merge "$cookie" || return 1
      done
    done
    [ -n "${xdisplay_xwayland:-}" ] || return 1
  fi
  DISPLAY=$xdisplay_xwayland xdisplay_up_wm
}

# Whether a process still runs (an ended one that nobody has waited for yet does not).
xdisplay_running() {
  local stat
  [ -n "$1" ] && read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# The monitors of a list "WxH+X+Y,...", one "W H X Y" a line.
xdisplay_parse_monitors() {
  local monitor
  for monitor in ${1//,/ }; do
    sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/' <<<"$monitor"
  done
}

# The size "WxH" of a screen that holds all the monitors of the list.
xdisplay_screen_for() {
  xdisplay_parse_monitors "$1" | awk '{ if ($3 + $1 > w) w = $3 + $1; if ($4 + $2 > h) h = $4 + $2 } END { print w "x" h }'
}

# Splits the screen into RandR monitors: "WxH+X+Y,..." (about 96 dpi each).
xdisplay_monitors() {
  local list=$1 n=0 w h x y
  [ -n "$list" ] || return 0
  while read -r w h x y; do
    xrandr --setmonitor "zv$n" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" "$([ $n = 0 ] && echo screen || echo none)" >/dev/null ||
      { echo "xrandr could not make monitor ${w}x$h+$x+$y" >&2; return 1; }
    n=$((n + 1))
  done < <(xdisplay_parse_monitors "$list")
}

# What the desktop said, and what its display looked like then.
xdisplay_report() {
  cat "$xdisplay_home/desktop.log" >&2
  xdisplay_running "$xdisplay_desktop" || echo "(the desktop has ended)" >&2
  xdisplay_running "$xdisplay_server" || echo "(its X server has ended)" >&2
  sed 's/^/Xvfb: /' "$xdisplay_home/xvfb.log" >&2
  DISPLAY=$XDISPLAY_HOST xdpyinfo >/dev/null 2>&1 && echo "(the display still answers)" >&2 ||
    echo "(the display does not answer)" >&2
}

# The processes of the run but the script itself: in namespaces of its own every process
# there is, else those that carry its mark. With "x", only its X servers (the Xvfb, a
# compositor's XWayland); with "clients", all but those.
xdisplay_processes() {
  local dir pid comm variable
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
    xdisplay_running "$pid" || continue
    read -r comm 2>/dev/null <"$dir/comm" || continue
    if [ "$pid" = "$xdisplay_server" ] || [ "$comm" = Xwayland ]; then
      [ "$1" = x ] || continue
    else
      [ "$1" = clients ] || continue
    fi
    if [ $$ = 1 ]; then
      echo "$pid"
    elif [ -n "$xdisplay_mark" ]; then
      while IFS= read -r -d '' variable; do
        [[ $variable == XDISPLAY_RUN=* ]] || continue
        [[ " ${variable#XDISPLAY_RUN=} " == *" $xdisplay_mark "* ]] && echo "$pid"
        break
      done 2>/dev/null <"$dir/environ"
    fi
  done
  return 0
}

# Whether all the processes given have ended.
xdisplay_ended() {
  local pid
  for pid in "$@"; do
    xdisplay_running "$pid" && return 1
  done
  return 0
}

# Ends the run's desktop: first the window manager or compositor, while its display and its
# bus still answer (a compositor ends its XWayland itself), then whatever else of the run is
# left (the bus, what the program left behind), then the X servers, and last whatever started
# meanwhile (named: nothing should).
xdisplay_stop() {
  local kind pids
  # A desktop that ended before it was asked to (a window manager that crashed) is named.
  if [ -n "$xdisplay_desktop" ] && ! xdisplay_running "$xdisplay_desktop"; then
    echo "xdisplay: the desktop ended during the run; what it said last:" >&2
    tail -n 5 "$xdisplay_home/desktop.log" >&2
  fi
  for kind in desktop clients x; do
    if [ $kind = desktop ]; then
      pids=$xdisplay_desktop
      xdisplay_running "$pids" || continue
    else
      pids=$(xdisplay_processes $kind)
      [ -n "$pids" ] || continue
    fi
    kill -TERM $pids 2>/dev/null || true
    if ! xdisplay_wait 100 xdisplay_ended $pids; then
      echo "xdisplay: killed, 10 s after they were asked to end:" >&2
      ps -o pid=,args= -p "$(echo $pids | tr ' ' ,)" >&2 || true
      kill -KILL $pids 2>/dev/null || true
    fi
  done
  pids=$(xdisplay_processes clients; xdisplay_processes x)
  if [ -n "$pids" ]; then
    echo "xdisplay: ended what started while the desktop went down:" >&2
    ps -o pid=,args= -p "$(echo $pids | tr ' ' ,)" >&2 || true
    kill -KILL $pids 2>/dev/null || true
  fi
  # An XWayland's lock file, where its compositor could not remove it: in namespaces of its
  # own, a socket left in the run's folder of sockets is the run's.
  local socket lock
  if [ $$ = 1 ]; then
    for socket in /tmp/.X11-unix/X*; do
      lock=/tmp/.X${socket#/tmp/.X11-unix/X}-lock
      [ -S "$socket" ] && [ -f "$lock" ] && rm -f "$lock" "$socket"
    done
  fi
  xdisplay_server=""
  xdisplay_desktop=""
  xdisplay_xwayland=""
  rm -rf "${xdisplay_files[@]}"
  xdisplay_files=()
}
