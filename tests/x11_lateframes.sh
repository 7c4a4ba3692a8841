#!/usr/bin/env bash
# Window managers that tell the frame late (MuteWm on a bare display under with_x11.sh
# --wm none; it frames dialogs with a frame of their own, 6,6,30,6, other windows 3,3,20,3):
#  1. one that answers frame requests 1.5 s late: the program asked for the dialogs' frame at
#     start and waited for nothing, so the About box and the New-game dialog, opened once the
#     answer is in, come at once and at their designed bounds straight away: nothing moved or
#     resized after the window manager has mapped them;
#  2. the same with the About box opened at once, long before the answer: it still comes at
#     once (under 300 ms from the menu pick) and ends at its designed bounds;
#  3. one that never answers, and sets a window's frame extents only after it has mapped it,
#     moving it into the frame then (as KWin does): the About box and the New-game dialog end
#     at their designed bounds;
#  4. the same, but the frame drawn round the client area where it was mapped, so that nothing
#     but the frame's extents tells the program: the About box ends at its designed bounds.
#   usage: x11_lateframes.sh PROGRAM MUTEWM PLACES
set -u
program=$1
mutewm=$2
placestool=$3
source "$(dirname "$0")/outside.sh" x11
source "$(dirname "$0")/outside_steps.sh"

# What the program asked the window manager to do to window $1 after it was mapped.
asked_after_map() { grep -i "^configure $(printf '0x%x' "$1") " "$work/asks"; }

run_under() {
  stand_in_wm "$mutewm" --frame 3,3,20,3 --dialog-frame 6,6,30,6 "$@"
  step_start
}

# The About box from its menu, at its designed bounds within 10 s; $about is its window.
about_settles() {
  menu 115 1
  about=$(window Névjegy) || fail "no window named Névjegy"
  came=$(($(now) - picked))
  local expected
  expected=$(about_bounds "$main")
  settles "$about" "$expected" || fault "the About box is at $(outer "$(bounds "$about")"), not $expected"
  echo "  About box at $(outer "$(bounds "$about")"), came $came ms after the item was picked"
}

# Fails where the program moved or resized window $1, named $2, once it was mapped.
not_corrected() {
  local asked
  asked=$(asked_after_map "$1")
  [ -z "$asked" ] || fault "$2 was moved or resized after the window manager mapped it: $asked"
}

echo "1. frame requests answered 1.5 s late; the dialogs opened after the answer"
run_under --answer-after 1500
sleep 2.5
about_settles
not_corrected "$about" "the About box"
keys "$about" Return
gone Névjegy || fail "the About box did not close"
open_new_game
not_corrected "$uj" "the New-game dialog"
keys "$uj" Escape
gone Új || fail "the New-game dialog did not close"
end_stand_in_run

echo "2. the About box opened long before the answer comes"
run_under --answer-after 4000
about_settles
[ "$came" -lt 300 ] || fault "the About box came $came ms after the item was picked"
end_stand_in_run

echo "3. no answers; the frame extents set 0.3 s after mapping, the window moved into the frame then"
run_under --answer-after -1 --extents-after-map 300
about_settles
keys "$about" Return
gone Névjegy || fail "the About box did not close"
open_new_game
keys "$uj" Escape
gone Új || fail "the New-game dialog did not close"
end_stand_in_run

echo "4. no answers; the frame extents set 0.3 s after mapping, round the client area as it is"
run_under --answer-after -1 --extents-after-map 300 --frame-round-client
about_settles
end_stand_in_run
outside_result
