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

  # Xvfb picks a free display number itself and writes it to the file.
  local numberfile
  numberfile=$(mktemp)
  xdisplay_files+=("$numberfile")
  Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp >"$numberfile" 2>/dev/null &
  xdisplay_pids+=($!)
  xdisplay_wait 100 test -s "$numberfile" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$numberfile")"
  xdisplay_wait 100 xdpyinfo || { echo "Xvfb on $DISPLAY does not answer" >&2; return 1; }

  case $wm in
    openbox) openbox >/dev/null 2>&1 & ;;
    metacity) NO_AT_BRIDGE=1 dbus-run-session -- metacity --replace --sm-disable --no-composite >/dev/null 2>&1 & ;;
  esac
  xdisplay_pids+=($!)
  xdisplay_wait 200 xdisplay_has_wm || { echo "$wm did not start" >&2; return 1; }
  # Let the window manager finish taking over the screen.
  sleep 0.3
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
