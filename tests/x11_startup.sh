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
source "$(dirname "$0")/outside.sh" x11

for ((start = 1; start <= starts; start++)); do
  start_program "$program"
  window=$(window Zorvanka) || fail "start $start: no window titled Zorvanka"
  # Maximised by the window manager (it may take its time on a loaded machine), and still
  # so a moment later, after whatever it does next.
  for i in $(seq 1 200); do
    maximised "$window" && break
    sleep 0.1
  done
  sleep 0.8
  maximised "$window" || fail "start $start: the main window is not maximised: outer $(outer "$(bounds "$window")")"
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  # The X server takes the window down after the program has gone: the next start must not
  # find this one (10 s at most).
  gone Zorvanka || fail "start $start: the main window stays after the program ended"
done
echo "maximised at each of $starts starts"
