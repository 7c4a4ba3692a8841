#!/usr/bin/env bash
# Plays a short game on a private X display (Xvfb with a window manager) and saves a
# screenshot of every window on the way: the main window, the New-game dialog before and
# after opening a picture, the open dialog with its preview, the board, both viewers, the
# About box. With --readme it also writes the README's picture, docs/screenshot.jpg: the
# board after a few moves, half size.
#   usage: scripts/screenshots.sh [--wm openbox|metacity] [--readme] [PICTURE.jpg] [OUTDIR]
#          (default: openbox, a generated landscape, ./shots)
# Needs a built build/zorvanka and Debian's xvfb, openbox or metacity, xdotool, imagemagick.
# It drives the program through tests/outside.sh, as the tests from outside do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wm=openbox
readme=no
while [ $# -gt 0 ]; do
  case $1 in
    --wm) wm=$2; shift 2 ;;
    --readme) readme=yes; shift ;;
    *) break ;;
  esac
done
out=${2:-shots}
mkdir -p "$out"

# A landscape that looks like a photograph (soft clouds, textured rock and grass, grain),
# drawn with ImageMagick from one plasma texture, the same every time (fixed seed).
landscape() {
  local W=1500 H=1000 t
  t=$(mktemp -d)
  convert -size ${W}x${H} -seed 3 plasma:fractal -colorspace gray -normalize "$t/p.png"
  # Sky: a gradient with clouds, and a sun with a glow.
  convert "$t/p.png" -blur 0x20 -sigmoidal-contrast 10x60% "$t/cloud.png"
  convert -size ${W}x${H} gradient:'#2a66c2-#cfe6fb' \
    \( -size ${W}x${H} xc:white "$t/cloud.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
    \( -size ${W}x${H} xc:none -fill '#fff3c0' -draw "circle 1100,220 1100,275" -blur 0x16 \) -compose screen -composite \
    -fill '#fffbe8' -draw "circle 1100,220 1100,262" "$t/sky.png"
  # Mountains of bluish rock, shaded on one side, snow on two peaks.
  convert "$t/p.png" -flop -blur 0x1 +level-colors '#56657f,#a3afc4' "$t/rock.png"
  convert -size ${W}x${H} xc:black -fill white -draw "polygon 0,640 180,440 320,520 500,330 690,550 840,450 \
    1030,585 1190,390 1370,540 1500,470 1500,1000 0,1000" -blur 0x1.2 "$t/mountains.png"
  convert -size ${W}x${H} xc:black -fill white -draw "polygon 180,440 320,520 250,640" \
    -draw "polygon 500,330 690,550 560,700" -draw "polygon 840,450 1030,585 900,700" \
    -draw "polygon 1190,390 1370,540 1240,700" -blur 0x3 -evaluate multiply 0.35 \
    "$t/mountains.png" -compose multiply -composite "$t/shade.png"
  convert -size ${W}x${H} xc:black -fill white -draw "polygon 500,330 448,390 482,386 508,405 540,378 575,392" \
    -draw "polygon 1190,390 1148,436 1176,432 1196,448 1222,428 1248,436" -blur 0x1.2 "$t/snow.png"
  # A meadow with trees and a darker foreground, both with a grass texture.
  convert "$t/p.png" -flip -blur 0x0.8 +level-colors '#3c7f2a,#93c25b' "$t/grass.png"
  convert "$t/p.png" -flip -flop +level-colors '#1d4d19,#4c8a33' "$t/dark.png"
  convert -size ${W}x${H} xc:black -fill white \
    -draw "path 'M 0,720 C 320,600 570,630 820,710 C 1070,790 1250,660 1500,675 L 1500,1000 L 0,1000 Z'" \
    -blur 0x1.5 "$t/meadow.png"
  convert -size ${W}x${H} xc:black -fill white \
    -draw "path 'M 0,875 C 380,785 820,810 1500,860 L 1500,1000 L 0,1000 Z'" -blur 0x1.5 "$t/front.png"
  convert "$t/sky.png" \
    \( "$t/rock.png" "$t/mountains.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
    \( -size ${W}x${H} xc:'#1c2433' "$t/shade.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
    \( -size ${W}x${H} xc:'#f3f6fa' "$t/snow.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
    \( "$t/grass.png" "$t/meadow.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
    \( -size ${W}x${H} xc:none -fill '#1e4a1f' -draw "ellipse 230,700 34,70 0,360" -draw "ellipse 300,690 28,58 0,360" \
      -draw "ellipse 1180,735 40,80 0,360" -draw "ellipse 1250,725 30,62 0,360" -draw "ellipse 1320,740 26,50 0,360" \
      -fill '#4a3524' -draw "rectangle 226,765 234,785" -draw "rectangle 296,745 304,770" \
      -draw "rectangle 1176,810 1184,830" -draw "rectangle 1246,782 1254,800" -draw "rectangle 1316,786 1324,802" \
      -blur 0x1 \) -compose over -composite \
    \( "$t/dark.png" "$t/front.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
    -attenuate 0.3 +noise Gaussian -quality 92 "$1"
  rm -rf "$t"
}

picture=${1:-}
generated=""
if [ -z "$picture" ]; then
  picture=$(mktemp --suffix=.jpg)
  generated=$picture
  landscape "$picture"
fi
picture=$(realpath "$picture")

# The desktop, and the program on it, go when the script ends, however it ends.
source "$root/scripts/xdisplay.sh"
trap 'xdisplay_stop; rm -f "$generated"' EXIT
trap 'exit 143' TERM INT HUP
xdisplay_start "$wm" 1920x1080

# The program driven as the tests drive it from outside (tests/outside.sh), each step waiting
# for the window it opens; its own home, so a player's settings take no part.
set +e +o pipefail
export ZORVANKA_WM=$wm
source "$root/tests/outside.sh" x11
trap 'outside_end; xdisplay_stop; rm -f "$generated"' EXIT
# Each picture a moment after its window came, once it is drawn.
shot() {
  sleep "${2:-1}"
  screenshot "$out/$1.png" || fail "no screenshot $out/$1.png"
  echo "saved $out/$1.png"
}

start_program "$root/build/zorvanka"
main=$(window Zorvanka) || fail "the main window did not appear"
read -r wx wy ww wh <<<"$(workarea)"
covering "$main" "$wx" "$wy" "$ww" "$wh" || fail "the main window does not cover the work area"
shot 01-main-window
keys "$main" alt Return Return             # Játék -> Új...
window Új >/dev/null || fail "no New-game dialog"
shot 02-new-game
press Return                               # Megnyitás...
window Megnyitás >/dev/null || fail "no file dialog"
sleep 1
type_text "$picture"
shot 03-open-dialog
press Return
gone Megnyitás || fail "the file dialog did not take the picture"
press Tab Up Up Tab Up                     # 4 columns, 3 rows
shot 04-new-game-preview 2
press Return                               # Ok
gone Új || fail "the New-game dialog did not start the game"
shot 05-board 2
press Left Up Right Down Left
shot 06-board-moved
if [ $readme = yes ]; then
  # Half size and a JPEG: small enough for the README (well under 300 KB), still sharp.
  mkdir -p "$root/docs"
  convert "$out/06-board-moved.png" -resize 50% -strip -quality 85 "$root/docs/screenshot.jpg" ||
    fail "no $root/docs/screenshot.jpg"
  echo "saved $root/docs/screenshot.jpg ($(stat -c %s "$root/docs/screenshot.jpg") bytes)"
fi
press e                                    # Eredeti...
window Eredeti >/dev/null || fail "no Eredeti viewer"
shot 07-eredeti 2
press Return
gone Eredeti || fail "the Eredeti viewer did not close"
press j                                    # Jelenlegi...
window Jelenlegi >/dev/null || fail "no Jelenlegi viewer"
shot 08-jelenlegi 2
press Return
gone Jelenlegi || fail "the Jelenlegi viewer did not close"
press alt Right Right Return Return        # Névjegy -> Névjegy...
window Névjegy >/dev/null || fail "no About box"
shot 09-nevjegy
press Return
gone Névjegy || fail "the About box did not close"
quit_cleanly
