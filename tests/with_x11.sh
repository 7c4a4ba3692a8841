#!/usr/bin/env bash
# Runs a test program on a private desktop (Xvfb with a window manager, or a Wayland session
# nested in Xvfb), for the tests that need a real display: maximising, window frames,
# activation, monitors.
#   usage: with_x11.sh [--wm DESKTOP] [--monitors WxH+X+Y,...] PROGRAM [ARGS...]
# DESKTOP: openbox (the default), metacity, kwin, i3, fluxbox, wmaker, pekwm, none, mutter-wayland,
# kwin-wayland
# (scripts/xdisplay.sh). With monitors, the screen is as large as they are together.
set -u
wm=openbox
monitors=""
while [ $# -gt 0 ]; do
  case $1 in
    --wm) wm=$2; shift 2 ;;
    --monitors) monitors=$2; shift 2 ;;
    *) break ;;
  esac
done
source "$(dirname "$0")/../scripts/xdisplay.sh"
size=1600x1000
[ -n "$monitors" ] && size=$(xdisplay_screen_for "$monitors")
xdisplay_start "$wm" "$size" "$monitors" || exit $?
# No exec: the desktop is taken down when the program ends. X11 for the program, as a
# player who chose nothing gets it (also in a Wayland session), unless the caller chose.
ZORVANKA_WM=$wm QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb} "$@"
