#!/usr/bin/env bash
# Runs a test program on a private desktop (Xvfb with a window manager, or a Wayland session
# nested in Xvfb), for the tests that need a real display: maximising, window frames,
# activation, monitors.
#   usage: with_x11.sh [--wm DESKTOP] [--monitors WxH+X+Y,...] PROGRAM [ARGS...]
# DESKTOP: one of scripts/desktops.txt (openbox, the default, metacity, kwin, i3, fluxbox,
# wmaker, pekwm, none, mutter-wayland, kwin-wayland). With monitors, the screen is as large as
# they are together. The run owns its display: nothing of another run reaches it, and
# nothing of this one outlives it (scripts/xdisplay.sh).
set -u
source "$(dirname "$0")/../scripts/xdisplay.sh"
xdisplay_isolate "$0" "$@"
trap xdisplay_stop EXIT
trap 'exit 143' TERM INT HUP
wm=openbox
monitors=""
while [ $# -gt 0 ]; do
  case $1 in
    --wm) wm=$2; shift 2 ;;
    --monitors) monitors=$2; shift 2 ;;
    *) break ;;
  esac
done
size=1600x1000
[ -n "$monitors" ] && size=$(xdisplay_screen_for "$monitors")
xdisplay_start "$wm" "$size" "$monitors" || exit $?
# No exec: the desktop is taken down when the program ends. X11 for the program, as a
# player who chose nothing gets it (also in a Wayland session), unless the caller chose.
ZORVANKA_WM=$wm QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb} "$@"
