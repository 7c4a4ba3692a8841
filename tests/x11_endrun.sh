#!/usr/bin/env bash
# The run ended from outside at the awkward moments (on a bare display under with_x11.sh
# --wm none, with MuteWm, which never answers the program's frame requests, so that one is
# pending for the first seconds of every start): each time the program ends as its exit
# command ends it, with exit status 0 and, in the sanitizer build, no report of a leak or of
# a freed object in use.
#  1. SIGTERM while the frame answer is pending and the About box is up;
#  2. the main window closed (asked of the window manager, as a panel asks it; it sends the
#     window WM_DELETE_WINDOW, as for its close button) while the frame answer is pending;
#  3. SIGTERM while "Sikerült!" is up (a handler of the board waits in its message box),
#     after the steps' own game (tests/outside_steps.sh);
#  4. the main window asked to close while "Sikerült!" is up, then SIGTERM.
#   usage: x11_endrun.sh PROGRAM MUTEWM PLACES
set -u
program=$1
mutewm=$2
placestool=$3
source "$(dirname "$0")/outside.sh" x11
source "$(dirname "$0")/outside_steps.sh"

picture=$work/kep.bmp
convert -size 400x300 gradient:navy-orange "BMP3:$picture" || fail "no picture to play with"
stand_in_wm "$mutewm"

echo "1. SIGTERM with the frame answer pending and the About box up"
step_start
menu 115 1
window Névjegy >/dev/null || fail "no About box"
kill -TERM "$pid"
ends_cleanly 60
echo "  ended with exit status 0"

echo "2. the main window closed with the frame answer pending"
step_start
ask_to_close "$main"
ends_cleanly 60
echo "  ended with exit status 0"

echo "3. SIGTERM while \"Sikerült!\" is up"
step_start
play_to_vege
kill -TERM "$pid"
ends_cleanly 60
echo "  ended with exit status 0"

echo "4. the main window asked to close while \"Sikerült!\" is up, then SIGTERM"
step_start
play_to_vege
ask_to_close "$main"
sleep 1
kill -0 "$pid" 2>/dev/null && kill -TERM "$pid"
ends_cleanly 60
echo "  ended with exit status 0"
outside_result
