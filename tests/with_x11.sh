#!/usr/bin/env bash
# Runs a test program on a private X display (Xvfb) with a window manager, for the tests
# that need a real display: maximising, window frames, activation.
#   usage: with_x11.sh [--wm openbox|metacity] PROGRAM [ARGS...]
set -u
wm=openbox
if [ "${1:-}" = --wm ]; then
  wm=$2
  shift 2
fi
source "$(dirname "$0")/../scripts/xdisplay.sh"
xdisplay_start "$wm" 1600x1000 || exit $?
# No exec: the display is taken down when the program ends.
ZORVANKA_WM=$wm QT_QPA_PLATFORM=xcb "$@"
