#!/usr/bin/env bash
# The frame a window gets differs from the one the window manager announced (MuteWm told to
# answer frame requests with one frame and to frame windows with another, on a bare display
# under with_x11.sh --wm none):
#  1. the program corrects its windows' client size once, so that the outer bounds are the
#     designed ones: the main window covers the screen, the About box has its designed size
#     and is centred over it;
#  2. where the window manager gives a dialog a client size of its own (as a tiling window
#     manager does), that size stays: the correction is only for what was kept as asked.
#   usage: x11_frames.sh PROGRAM MUTEWM PLACES
set -u
program=$1
placestool=$3
source "$(dirname "$0")/outside.sh" x11

# Runs the program under MuteWm with the options given and opens the About box: $about is
# its window, $main the main window's.
about_under() {
  stand_in_wm "$@"
  start_program "$program"
  main=$(window Zorvanka) || fail "no window named Zorvanka"
  covering "$main" $screen || fail "the main window is at $(outer "$(bounds "$main")"), not covering the screen"
  menu 115 1
  about=$(window Névjegy) || fail "no About box"
}

# No window manager keeps anything free: the work area is the screen.
screen=$(workarea)

echo "1. announced 0,0,0,0, framed 4,4,24,4"
about_under "$2" --announce 0,0,0,0 --frame 4,4,24,4
expected=$(about_bounds "$main")
settles "$about" "$expected" || fail "the About box is at $(outer "$(bounds "$about")"), not $expected"
echo "  About box at $expected"
end_stand_in_run

echo "2. the same, and the window manager gives dialogs a client area of 300 x 200"
about_under "$2" --announce 0,0,0,0 --frame 4,4,24,4 --dialog-size 300x200
end=$((SECONDS + 5))
while [ $SECONDS -lt $end ]; do # whatever the program does with it meanwhile
  read -r _ _ cw ch _ <<<"$(bounds "$about")"
  [ "$cw x $ch" = "300 x 200" ] || fail "the About box's client area became ${cw}x$ch, not the window manager's 300x200"
  sleep 0.2
done
echo "  About box's client area stays 300 x 200"
end_stand_in_run
echo "PASS"
