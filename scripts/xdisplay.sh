#!/usr/bin/env bash
# Starts a private X display (Xvfb) with a window manager, every wait bounded in time.
# Sourced by tests/with_x11.sh and scripts/screenshots.sh:
#   source scripts/xdisplay.sh
#   xdisplay_start openbox|metacity [WIDTHxHEIGHT]   # exports DISPLAY; returns 77 when a tool is missing
#   ...                                               # run programs on $DISPLAY
#   xdisplay_stop                                     # also run on exit
# metacity needs a D-Bus session bus, so it runs under dbus-run-session.

xdisplay_pids=()
xdisplay_files=()

# Waits up to $1 tenths of a second for the command that follows to succeed.
xdisplay_wait() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

xdisplay_has_wm() {
  # The window manager announces itself on the root window and names its check window.
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '='
}

xdisplay_start() {
  local wm=${1:-openbox} size=${2:-1600x1000}
  local tools=(Xvfb xdpyinfo xprop)
  case $wm in
    openbox) tools+=(openbox) ;;
    metacity) tools+=(metacity dbus-run-session) ;;
    *) echo "unknown window manager: $wm" >&2; return 2 ;;
  esac
  local tool
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; return 77; }
  done
  trap xdisplay_stop EXIT
  # Other X servers starting and stopping on the same machine can take a display number
  # from under a new one; a second or third try gets another.
  local try
  for try in 1 2 3; do
    xdisplay_try "$wm" "$size" && return 0
    xdisplay_stop
    sleep "$try"
  done
  return 1
}

xdisplay_try() {
  local wm=$1 size=$2
  # Xvfb picks a free display number itself and writes it to the file.
  local numberfile
  numberfile=$(mktemp)
  xdisplay_xlog=$(mktemp)
  xdisplay_files+=("$numberfile" "$xdisplay_xlog")
  # -noreset: the server does not start over each time its last client leaves (the
  # readiness probes below are such clients), so nothing connects during a reset.
  Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset >"$numberfile" 2>"$xdisplay_xlog" &
  xdisplay_pids+=($!)
  xdisplay_wait 100 test -s "$numberfile" || { echo "Xvfb did not start" >&2; cat "$xdisplay_xlog" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$numberfile")"
  xdisplay_wait 100 xdpyinfo || { echo "Xvfb on $DISPLAY does not answer" >&2; cat "$xdisplay_xlog" >&2; return 1; }

  # A window manager that ends before it has taken the screen is started again on the
  # same display, twice at most, before the display itself is given up.
  local attempt
  for attempt in 1 2 3; do
    xdisplay_start_wm "$wm" && break
    [ "$attempt" = 3 ] && return 1
    sleep 0.5
  done
  # Let the window manager finish taking over the screen.
  sleep 0.3
}

# Starts the window manager on $DISPLAY and waits (30 s at most) until it announces itself.
# What it says goes to a file, shown only when it does not come up, with what the display
# looked like then.
xdisplay_start_wm() {
  local wm=$1 log
  log=$(mktemp)
  xdisplay_files+=("$log")
  case $wm in
    openbox) openbox >"$log" 2>&1 & ;;
    # Settings from memory: nothing of the user's desktop configuration is read or written.
    metacity) NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory dbus-run-session -- \
      metacity --replace --sm-disable --compositor=none >"$log" 2>&1 & ;;
  esac
  local wmpid=$! i
  xdisplay_pids+=($wmpid)
  for ((i = 0; i < 300; i++)); do
    xdisplay_has_wm && break
    kill -0 "$wmpid" 2>/dev/null || break
    sleep 0.1
  done
  xdisplay_has_wm && return 0
  echo "$wm did not start on $DISPLAY" >&2
  cat "$log" >&2
  kill -0 "${xdisplay_pids[0]}" 2>/dev/null || echo "(its X server has ended)" >&2
  sed 's/^/Xvfb: /' "$xdisplay_xlog" >&2
  xdpyinfo >/dev/null 2>&1 && echo "(the display still answers)" >&2 || echo "(the display does not answer)" >&2
  ls -la /tmp/.X11-unix >&2 2>/dev/null # Xvfb -displayfd makes no lock files
  # Not left running behind the next attempt.
  kill "$wmpid" 2>/dev/null
  xdisplay_wait 50 bash -c "! kill -0 $wmpid" || kill -9 "$wmpid" 2>/dev/null
  return 1
}

xdisplay_stop() {
  local pid
  # The X server first: the window manager then ends by itself, and dbus-run-session
  # takes its bus down with it (killing dbus-run-session would leave the bus behind).
  [ ${#xdisplay_pids[@]} -gt 0 ] && kill "${xdisplay_pids[0]}" 2>/dev/null
  for pid in "${xdisplay_pids[@]}"; do
    xdisplay_wait 50 bash -c "! kill -0 $pid" || kill -9 "$pid" 2>/dev/null
  done
  xdisplay_pids=()
  rm -f "${xdisplay_files[@]}"
  xdisplay_files=()
}
