#!/usr/bin/env bash
# Plays a short game on a private X display (Xvfb with a window manager) and saves a
# screenshot of every window on the way: the main window, the New-game dialog before and
# after opening a picture, the open dialog with its preview, the board, both viewers, the
# About box.
#   usage: scripts/screenshots.sh [--wm openbox|metacity] [PICTURE.jpg] [OUTDIR]
#          (default: openbox, a generated picture, ./shots)
# Needs a built build/zorvanka and Debian's xvfb, openbox or metacity, xdotool, imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wm=openbox
if [ "${1:-}" = --wm ]; then
  wm=$2
  shift 2
fi
out=${2:-shots}
mkdir -p "$out"
picture=${1:-}
if [ -z "$picture" ]; then
  picture=$(mktemp --suffix=.jpg)
  convert -size 2400x1600 plasma:fractal -blur 0x1 \
    -fill white -stroke black -strokewidth 6 -draw "circle 1200,800 1200,1300" "$picture"
fi
picture=$(realpath "$picture")

source "$root/scripts/xdisplay.sh"
xdisplay_start "$wm" 1920x1080

"$root/build/zorvanka" >/dev/null 2>&1 &
app=$!
trap 'kill $app 2>/dev/null; xdisplay_stop' EXIT
xdisplay_wait 100 xdotool search --onlyvisible --name '^Zorvanka$' || { echo "the main window did not appear" >&2; exit 1; }
sleep 1
shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; echo "saved $out/$1.png"; }
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.3; done; }

shot 01-main-window
keys alt Return Return                    # Játék -> Új...
shot 02-new-game
keys Return                               # Megnyitás...
sleep 1
xdotool type --delay 10 "$picture"
shot 03-open-dialog
keys Return
sleep 2
keys Tab ctrl+a 4 Tab ctrl+a 3            # 4 columns, 3 rows
shot 04-new-game-preview
keys Return                               # Ok
shot 05-board 2
keys Left Up Right Down Left
shot 06-board-moved
keys e
shot 07-eredeti 2
keys Return j
shot 08-jelenlegi 2
keys Return alt Right Right Return Return # Névjegy -> Névjegy...
shot 09-nevjegy
keys Return
