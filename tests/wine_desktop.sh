#!/usr/bin/env bash
# The Windows program in a Windows desktop as a player starts it (Wine's virtual desktop,
# 1600 x 1000, run under with_wine.sh), checked and driven from outside through WinProbe:
# the windows' bounds as Windows has them, clicks where the design puts the buttons,
# computed from the client area each window really got.
#  - the main window is maximised over the work area;
#  - the About box is 192 x 156 outside, centred over the main window, and its Ok closes it;
#  - the New-game dialog has the common dialog bounds (its bottom 30 pixels above the main
#    window's client area's, 4/3 as wide as high, centred on the main window's outer width), and
#    "Mégse" at its place closes it;
#  - a picture opened through the file dialog, "Ok" at its place starts a 2 x 2 game, which
#    clicks on the tiles play to "Vége";
#  - the current arrangement saved through "Jelenlegi..." and "Mentés..." as JPEG and as BMP
#    and read back: the picture as cut;
#  - "Kilépés" ends the run with exit code 0;
#  - the program wrote nothing of its own: the user's registry (HKEY_CURRENT_USER\Software)
#    and profile folders are as they were, the saved pictures aside.
#   usage: wine_desktop.sh PROGRAM.exe WinProbe.exe
set -u
program=$1
winprobe=$2
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
[ -n "${WINEPREFIX:-}" ] || { echo "no Wine desktop: run under with_wine.sh"; exit 77; }

source "$(dirname "$0")/wine_outside.sh"

convert -size 800x600 gradient:navy-orange "BMP3:$work/kep.bmp" || fail "no picture to play with"
picture=$(winepath -w "$work/kep.bmp")

read -r wx wy ww wh sw sh <<<"$(probe workarea)"
before=$(profile)
echo "Wine's virtual desktop: screen ${sw}x$sh, work area $wx,$wy ${ww}x$wh"
(cd "$work" && exec wine "$program" 2>"$work/stderr") &
pid=$!
main=$(window Zorvanka) || fail "no window named Zorvanka"
sleep 1
read -r mx my mw mh <<<"$(outer "$(bounds "$main")")"
read -r cx cy cw ch _ _ _ _ zoomed <<<"$(bounds "$main")"
read -r wx wy ww wh sw sh <<<"$(probe workarea)"
echo "main window: outer $mx,$my ${mw}x$mh, client $cx,$cy ${cw}x$ch, maximised: $zoomed; work area $wx,$wy ${ww}x$wh"
[ "$zoomed" = 1 ] || fail "the main window is not maximised"
# Maximised, Windows puts the client area across the whole work area below the title bar,
# and the side and bottom borders just outside it.
[ "$cx,$cw,$((cy + ch))" = "$wx,$ww,$((wy + wh))" ] || fail "the main window does not cover the work area"

echo "About box"
menu 115 1
about=$(window Névjegy) || fail "no window named Névjegy"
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
  uj=$(window Új) || fail "no window named Új"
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
  # Centred on the span from the screen's left edge to the main window's outer width (a
  # maximised window's borders lie outside the screen, and count).
  [ "$ux" = $(((mw - uw) / 2)) ] || fail "the dialog is at x $ux, not $(((mw - uw) / 2))"
  okLeft=$(at_third "$ucw" 1)
  megseLeft=$(at_third "$ucw" 2)
  buttonTop=$((uch - 35))
  if [ $round = 1 ]; then
    click "$uj" $((megseLeft + 37)) $((buttonTop + 12))
    gone Új || fail "Mégse at its place did not close the dialog"
  fi
done

# Types a file name into the file dialog with this title, chooses the file type entry given
# (counted from 1; the first if none) and confirms it.
answer_file_dialog() {
  local dialog i downs=()
  dialog=$(window "$1") || fail "no file dialog named $1"
  sleep 0.5
  probe focus "$dialog"
  probe type "$2"
  sleep 0.5
  for ((i = 1; i < ${3:-1}; i++)); do downs+=(Down); done
  [ ${#downs[@]} -gt 0 ] && probe key Tab "${downs[@]}" # the file type below the name
  probe key Return
  gone "$1" || probe key Return # a completion list took the first Return
  gone "$1" || fail "the file dialog did not take $2"
}

echo "a game"
click "$uj" 47 36 # Megnyitás...
answer_file_dialog Megnyitás "$picture"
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
  if probe find Vége >/dev/null; then
    won=$move
    break
  fi
done
[ -n "$won" ] || fail "40 clicks round the board did not solve it"
echo "  solved after $((won + 1)) clicks"
vege=$(window Vége) || fail "no window named Vége"
keys "$vege" Return
gone Vége || fail "the message did not close"

# The format follows the file type chosen in the dialog: the second entry is JPEG.
for format in jpg bmp; do
  echo "the current arrangement saved as $format"
  keys "$main" j # Jelenlegi...
  jelenlegi=$(window Jelenlegi) || fail "no window named Jelenlegi"
  keys "$jelenlegi" Tab space # Mentés...
  entry=1
  [ $format = jpg ] && entry=2
  answer_file_dialog "Mentés másként" "$(winepath -w "$work/mentett.$format")" $entry
  window Jelenlegi >/dev/null || fail "the viewer did not come back after the save"
  keys "$jelenlegi" Tab space # Ok
  gone Jelenlegi || fail "Ok did not close the viewer"
  # The dialog writes the chosen type's extension as its entry has it (JPG).
  saved=$(find "$work" -maxdepth 1 -iname "mentett.$format" | head -n1)
  [ -s "$saved" ] || fail "nothing was saved as $work/mentett.$format"
  echo "  saved as $(basename "$saved")"
  read -r kind size <<<"$(identify -format '%m %wx%h\n' "$saved" | head -n1)"
  echo "  read back: $kind, $size"
  [ "$size" = 800x600 ] || fail "the saved picture is $size, not the picture as cut, 800x600"
  # The solved board is the picture as cut: the BMP to the pixel, the JPEG close to it.
  if [ "$format" = bmp ]; then
    [[ "$kind" = BMP* ]] || fail "the .bmp file holds $kind"
    differing=$(compare -metric AE "$work/kep.bmp" "$saved" null: 2>&1)
    [ "$differing" = 0 ] || fail "the saved BMP differs from the picture in $differing pixels"
  else
    [ "$kind" = JPEG ] || fail "the .jpg file holds $kind"
    psnr=$(compare -metric PSNR "$work/kep.bmp" "$saved" null: 2>&1 | cut -d' ' -f1)
    awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p > 35) }' || fail "the saved JPEG is far from the picture (PSNR $psnr)"
  fi
done

menu 20 3 # Kilépés
for i in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid"
status=$?
pid=""
[ $status = 0 ] || fail "the program ended with exit code $status"
echo "the program ended with exit code 0"

after=$(profile)
left=$(diff <(echo "$before") <(echo "$after") | grep '^[<>]')
if [ -n "$left" ]; then
  echo "the registry or the profile changed in the session:"
  echo "$left"
  fail "the program kept something"
fi
echo "nothing of the program's in the registry or the profile"
echo "PASS"
