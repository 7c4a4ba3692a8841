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

echo "About box"
menu 115 1
about=$(window Névjegy) || fail "no window named Névjegy on $DISPLAY"
echo "  came $(($(now) - picked)) ms after the item was picked"
sleep 0.5
read -r ax ay aw ah <<<"$(outer "$(bounds "$about")")"
read -r _ _ _ ach _ <<<"$(bounds "$about")"
echo "  outer $ax,$ay ${aw}x$ah, centre off the main window's by $((ax + aw / 2 - mx - mw / 2)),$((ay + ah / 2 - my - mh / 2))"
[ "${aw}x$ah" = 192x156 ] || fail "the About box is ${aw}x$ah outside"
[ "$ax,$ay" = "$((mx + (mw - 192) / 2)),$((my + (mh - 156) / 2))" ] || fail "the About box is not centred"
okTop=$((ach - 28 < 94 ? ach - 28 : 94))
click "$about" $((54 + 37)) $((okTop + 12))
gone Névjegy || fail "Ok at its place did not close the About box"

for round in 1 2; do
  echo "New-game dialog, round $round"
  menu 20 1
  uj=$(window Új) || fail "no window named Új on $DISPLAY"
  echo "  came $(($(now) - picked)) ms after the item was picked"
  sleep 0.5
  read -r ux uy uw uh <<<"$(outer "$(bounds "$uj")")"
  read -r _ _ ucw uch _ <<<"$(bounds "$uj")"
  echo "  outer $ux,$uy ${uw}x$uh, client ${ucw}x$uch"
  # The common bounds: height the main window's client height less the menu bar and 60,
  # top 30 below the menu bar; so the bottom is 30 above the client area's.
  menubar=$((ch - 60 - uh))
  [ $menubar -ge 10 ] && [ $menubar -le 40 ] || fail "the dialog is $uh high, the main window's client area $ch"
  [ $((uy + uh)) = $((cy + ch - 30)) ] || fail "the dialog's bottom is at $((uy + uh)), not $((cy + ch - 30))"
  [ "$uw" = "$(awk -v h="$uh" 'BEGIN { w = h * 4 / 3; r = int(w + 0.5); print r }')" ] || fail "the dialog is $uw wide for $uh"
  [ "$ux" = $((wx + (mw - uw) / 2)) ] || fail "the dialog is at x $ux, not $((wx + (mw - uw) / 2))"
  okLeft=$(at_third "$ucw" 1)
  megseLeft=$(at_third "$ucw" 2)
  buttonTop=$((uch - 35))
  if [ $round = 1 ]; then
    click "$uj" $((megseLeft + 37)) $((buttonTop + 12))
    gone Új || fail "Mégse at its place did not close the dialog"
  fi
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
click "$uj" $((okLeft + 37)) $((buttonTop + 12))
gone Új || fail "Ok at its place did not start the game"
# The 2 x 2 board of 400 x 300 tiles in the middle of the client area below the menu bar.
bx=$((cw / 2 - 400))
by=$((menubar + (ch - menubar) / 2 - 300))
cells=("200 150" "600 150" "600 450" "200 450") # round the board: the gap walks it
won=""
for move in $(seq 0 39); do
  read -r tx ty <<<"${cells[move % 4]}"
  click "$main" $((bx + tx)) $((by + ty))
  if [ -n "$(xdotool search --onlyvisible --name '^Vége$' 2>/dev/null)" ]; then
    won=$move
    break
  fi
done
[ -n "$won" ] || fail "40 clicks round the board did not solve it"
echo "  solved after $((won + 1)) clicks"
vege=$(window Vége) || fail "no window named Vége"
keys "$vege" Return
gone Vége || fail "the message did not close"
menu 20 3 # Kilépés
for i in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid"
status=$?
pid=""
[ $status = 0 ] || fail "the program ended with status $status"
grep -E "Sanitizer|runtime error:" "$work/stderr" >/dev/null && fail "the sanitizer reported"
echo "PASS"
