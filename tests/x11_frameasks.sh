#!/usr/bin/env bash
# A window manager that lists _NET_REQUEST_FRAME_EXTENTS but never answers (MuteWm, on a
# bare display under with_x11.sh --wm none): the program asks it once per kind of window
# in a run, and waits for the answer only then. It opens the About box twice and the
# New-game dialog twice; the window manager must have been asked twice in all, for the
# main window and for the dialogs (each dialog asking again would make five, each waiting).
#   usage: x11_frameasks.sh PROGRAM MUTEWM PLACES
set -u
program=$1
mutewm=$2
placestool=$3
source "$(dirname "$0")/outside.sh" x11

stand_in_wm "$mutewm"

start_program "$program"
main=$(window Zorvanka) || fail "no window named Zorvanka"
sleep 1
times=""
for round in 1 2; do
  menu 115 1
  about=$(window Névjegy) || fail "no About box"
  times="$times About $round: $(($(now) - picked)) ms,"
  sleep 0.3
  click_button "$about" about btOk
  gone Névjegy || fail "the About box did not close"
done
for round in 1 2; do
  menu 20 1
  uj=$(window Új) || fail "no New-game dialog"
  times="$times New game $round: $(($(now) - picked)) ms,"
  sleep 0.3
  keys "$uj" Escape
  gone Új || fail "the New-game dialog did not close"
done
echo "from the item picked to the dialog shown:${times%,}"
asks=$(grep -c '^request' "$work/asks")
echo "frame requests: $asks"
[ "$asks" = 2 ] || fail "the window manager was asked $asks times, not once for each of the two kinds of window"
echo "PASS"
