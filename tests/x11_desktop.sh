#!/usr/bin/env bash
# The program on a desktop as a player starts it (run under with_x11.sh --wm DESKTOP, on a
# 1600 x 1000 screen), checked and driven from outside the program: its windows' bounds as
# the X server and the window manager have them, and clicks where the design puts the
# buttons, computed from the client area each window really got.
#  - the main window covers the work area (maximised, or covering it itself where nobody
#    maximises);
#  - the About box is 192 x 156 outside, centred over the main window, and its Ok closes it;
#  - the New-game dialog has the common dialog bounds (its bottom 30 pixels above the main
#    window's client area's, 4/3 as wide as high, centred on the main window's width), and
#    "Mégse" at its place closes it;
#  - a picture opened with "Megnyitás..." at its place, "Ok" at its place starts a 2 x 2
#    game, which clicks on the tiles play to "Vége"; "Kilépés" ends the run with status 0.
# The program chooses its window system itself, as for a player who chose none: in a
# Wayland session it must come up on the session's XWayland ($DISPLAY).
#   usage: x11_desktop.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP

source "$(dirname "$0")/x11_outside.sh"

screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
convert -size 800x600 gradient:navy-orange "BMP3:$work/kep.bmp" || fail "no picture to play with"

echo "desktop: ${ZORVANKA_WM:-?}, screen $screen${WAYLAND_DISPLAY:+, Wayland session with XWayland on $DISPLAY}"
env -u QT_QPA_PLATFORM "$program" 2>"$work/stderr" &
pid=$!
main=$(window Zorvanka) || fail "no window named Zorvanka on $DISPLAY"
read -r wx wy ww wh <<<"$(workarea)"
covers "$main" "$wx $wy $ww $wh" # the window manager maximises it, or the window covers the area itself
read -r mx my mw mh <<<"$(outer "$(bounds "$main")")"
read -r cx cy cw ch _ <<<"$(bounds "$main")"
echo "main window: outer $mx,$my ${mw}x$mh, client $cx,$cy ${cw}x$ch, state: $(xprop -id "$main" _NET_WM_STATE | cut -d= -f2)"
[ "$mx $my $mw $mh" = "$wx $wy $ww $wh" ] || fail "the main window does not cover the work area $wx,$wy ${ww}x$wh"

check_about_box
for round in 1 2; do
  echo "New-game dialog, round $round"
  check_new_game "$([ $round = 1 ] && echo cancel)"
done

echo "a game"
click "$uj" 47 36 # Megnyitás...
files=$(window '(Megnyitás|Open)') || fail "no file dialog"
sleep 0.5
xdotool windowfocus --sync "$files" 2>/dev/null
xdotool type --delay 20 "$work/kep.bmp"
sleep 0.5
keys "$files" Return
gone '(Megnyitás|Open)' || keys "$files" Return # a completion list took the first Return
gone '(Megnyitás|Open)' || fail "the file dialog did not take the picture"
sleep 1 # the preview is drawn
play_to_vege
quit_cleanly
grep -E "Sanitizer|runtime error:" "$work/stderr" >/dev/null && fail "the sanitizer reported"
echo "PASS"
