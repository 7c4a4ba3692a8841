#!/usr/bin/env bash
# Runs a test program on a private X display (Xvfb) with a window manager (openbox), for
# the tests that need a real display: maximising, window frames, activation.
#   usage: with_x11.sh PROGRAM [ARGS...]
set -u
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "Xvfb or openbox missing: skipped"; exit 77; }
# Xvfb picks a free display number itself and writes it to the file.
numberfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp >"$numberfile" 2>/dev/null &
xvfb=$!
wm=""
trap 'kill $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -f "$numberfile"' EXIT
for i in $(seq 1 200); do
  [ -s "$numberfile" ] && break
  sleep 0.05
done
[ -s "$numberfile" ] || { echo "Xvfb did not start"; exit 1; }
display=":$(head -n1 "$numberfile")"
for i in $(seq 1 100); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
# openbox runs its --startup command once it manages the screen.
ready=$(mktemp -u)
DISPLAY=$display openbox --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
for i in $(seq 1 400); do
  [ -e "$ready" ] && break
  sleep 0.05
done
[ -e "$ready" ] || { echo "openbox did not start"; exit 1; }
rm -f "$ready"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
