#!/usr/bin/env bash
# The program on a desktop as a player starts it, checked and driven from outside the
# program: on an X display (run under with_x11.sh --wm DESKTOP) or in Wine's virtual desktop
# (under with_wine.sh), the same steps through either driver (tests/outside.sh):
#  - the main window covers the work area (maximised, or covering it itself where nobody
#    maximises);
#  - the About box is at its designed size, centred over the main window, and its Ok closes it;
#  - the New-game dialog and the "Eredeti" viewer have the common dialog bounds, the
#    "Jelenlegi" viewer a new window's size on the work area; the buttons at their places
#    for the client area each window really got close them;
#  - a picture opened through the file dialog, "Ok" at its place starts a 2 x 2 game, which
#    clicks on the tiles at their places play to "Vége";
#  - the current arrangement saved through "Jelenlegi..." and "Mentés..." as JPEG and as BMP
#    and read back: the picture as cut;
#  - "Kilépés" ends the run with exit status 0;
#  - the program kept nothing: the user's settings and folders are as they were.
# The windows are opened in the order given, as steps (tests/outside_steps.sh): start, uj
# (the New-game dialog, cancelled), game (the New-game dialog, a picture, a game to "Vége"),
# about, eredeti, jelenlegi, save, restored (the About box over the main window restored
# from maximised), quit. A window's place may depend on what was opened before it, so the
# same windows come in more than one order; each window's bounds are printed with what came
# before it. With --long-path the picture lies in folders whose path is longer than the
# 260 characters that Windows once allowed, one of them with a Hungarian name. Every designed
# place comes from the places tool (tests/PlacesTool.cpp) built for the program's system.
#   usage: desktop.sh [--driver x11|wine] [--order STEPS] [--probe WinProbe.exe] [--long-path]
#                     --places PLACES PROGRAM
set -u
driver=x11
order=start,uj,about,game,jelenlegi,eredeti,quit
winprobe=""
placestool=""
long_path=""
while [ $# -gt 1 ]; do
  case $1 in
  --driver) driver=$2; shift 2 ;;
  --order) order=$2; shift 2 ;;
  --probe) winprobe=$2; shift 2 ;;
  --places) placestool=$2; shift 2 ;;
  --long-path) long_path=1; shift ;;
  *) break ;;
  esac
done
program=${1:?usage: desktop.sh [--driver x11|wine] [--order STEPS] [--probe WinProbe.exe] [--long-path] --places PLACES PROGRAM}
[ -n "$placestool" ] || { echo "usage: the places tool is missing (--places)"; exit 2; }

source "$(dirname "$0")/outside.sh" "$driver"
source "$(dirname "$0")/outside_steps.sh"

picture=$work/kep.bmp
if [ -n "$long_path" ]; then
  folder="$work/képek ő"
  for part in 1 2 3 4 5 6 7 8; do folder=$folder/egy_hosszú_nevű_mappa_a_képek_között_$part; done
  mkdir -p "$folder" || fail "no folder $folder"
  picture=$folder/kép.bmp
  length=$(native_path "$picture" | LC_ALL=C.UTF-8 wc -m)
  [ "$length" -gt 261 ] || fail "the picture's path is only $length characters long"
  echo "the picture: $length characters with its folders"
fi
convert -size 400x300 gradient:navy-orange "BMP3:$picture" || fail "no picture to play with"
echo "desktop: $(desktop_name), work area $(workarea)${WAYLAND_DISPLAY:+, Wayland session with XWayland on $DISPLAY}"
echo "steps: $order"
before=$(profile)
run_steps "$order"
same_profile "$before" "the program kept something"
echo "nothing of the program's in the settings or the profile"
outside_result
