#!/usr/bin/env bash
# The About box started again and again (run under with_x11.sh --wm DESKTOP): in every start
# it lands at its designed size, centred over the main window, whatever order the window
# manager frames and places it in. fluxbox places a new window and reports its frame in
# either order; a program that corrected the box's size in between sent fluxbox the place
# from before the move, which fluxbox took as the client area's: the box sat a title bar's
# height too high in most starts.
#   usage: x11_aboutbox.sh PROGRAM PLACES [STARTS]
set -u
program=$1
placestool=$2
starts=${3:-10}
source "$(dirname "$0")/outside.sh" x11

read -r wx wy ww wh <<<"$(workarea)"
for ((start = 1; start <= starts; start++)); do
  start_program "$program"
  main=$(window Zorvanka) || fail "start $start: no window named Zorvanka"
  covering "$main" "$wx" "$wy" "$ww" "$wh" || fail "start $start: the main window does not cover the work area"
  menu 115 1
  about=$(window Névjegy) || fail "start $start: no About box"
  came=$(($(now) - picked))
  expected=$(about_bounds "$main")
  settles "$about" "$expected" || fail "start $start: the About box is at $(outer "$(bounds "$about")"), not $expected"
  echo "start $start: About box at $(outer "$(bounds "$about")"), came $came ms after the item was picked"
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  gone Zorvanka || fail "start $start: the main window stays after the program ended"
done
echo "PASS: the About box in its place in each of $starts starts"
