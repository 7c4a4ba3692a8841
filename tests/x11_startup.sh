#!/usr/bin/env bash
# The program started again and again on a real display (run under with_x11.sh): its
# main window must come up maximised every time, and stay so once the window manager has
# taken it on. A window manager may pass through a moment without the maximised state
# while it takes a new window on (metacity did); a window that then set its restored bounds
# itself ended up restored, about one start in eight; 20 starts catch that in more than
# 9 runs of 10.
#   usage: x11_startup.sh PROGRAM [STARTS]
set -u
program=$1
starts=${2:-20}
pid=""
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null' EXIT

source "$(dirname "$0")/x11_outside.sh"

# Whether the window manager has the window $window maximised.
maximised() {
  local state
  state=$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_HORZ* && $state == *_NET_WM_STATE_MAXIMIZED_VERT* ]]
}

for ((start = 1; start <= starts; start++)); do
  "$program" 2>/dev/null &
  pid=$!
  window=$(window Zorvanka) || { echo "FAIL: start $start: no window titled Zorvanka"; exit 1; }
  # Maximised by the window manager (it may take its time on a loaded machine), and still
  # so a moment later, after whatever it does next.
  for i in $(seq 1 200); do
    maximised && break
    sleep 0.1
  done
  sleep 0.8
  if ! maximised; then
    echo "FAIL: start $start: the main window is not maximised ($(xprop -id "$window" _NET_WM_STATE 2>/dev/null))"
    xwininfo -id "$window" | grep -E 'Absolute|Width|Height'
    exit 1
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  # The X server takes the window down after the program has gone: the next start must not
  # find this one (10 s at most).
  for i in $(seq 1 100); do
    xwininfo -id "$window" >/dev/null 2>&1 || break
    sleep 0.1
  done
done
echo "maximised at each of $starts starts"
