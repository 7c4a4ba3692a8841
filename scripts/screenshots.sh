#!/usr/bin/env bash
# Plays a short game on a private X display (Xvfb with the openbox window manager) and saves
# a screenshot of every window on the way: the main window, the New-game dialog before and
# after opening a picture, the open dialog with its preview, the board, both viewers, the
# About box.
#   usage: scripts/screenshots.sh [PICTURE.jpg] [OUTDIR]   (default: a generated picture, ./shots)
# Needs a built build/zorvanka and Debian's xvfb, openbox, xdotool, imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-shots}
mkdir -p "$out"
picture=${1:-}
if [ -z "$picture" ]; then
  picture=$(mktemp --suffix=.jpg)
  convert -size 2400x1600 plasma:fractal -blur 0x1 \
    -fill white -stroke black -strokewidth 6 -draw "circle 1200,800 1200,1300" "$picture"
fi
picture=$(realpath "$picture")

numberfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp >"$numberfile" 2>/dev/null &
xvfb=$!
trap 'kill $app $wm $xvfb 2>/dev/null; rm -f "$numberfile"' EXIT
app=""; wm=""
while [ ! -s "$numberfile" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$numberfile")"
ready=$(mktemp -u)
openbox --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
while [ ! -e "$ready" ]; do sleep 0.05; done
rm -f "$ready"

"$root/build/zorvanka" >/dev/null 2>&1 &
app=$!
sleep 2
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
