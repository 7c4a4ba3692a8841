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

check_about_box
for round in 1 2; do
  echo "New-game dialog, round $round"
  check_new_game "$([ $round = 1 ] && echo cancel)"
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
play_to_vege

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

quit_cleanly

same_profile "$before" "the program kept something"
echo "nothing of the program's in the registry or the profile"
echo "PASS"
