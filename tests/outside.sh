#!/usr/bin/env bash
# Driving the program from outside, as a player would: the one way every script that looks
# at the program's windows from outside drives it (the tests' steps, tests/outside_steps.sh,
# the X11 tests, scripts/screenshots.sh). Sourced:
#   source tests/outside.sh DRIVER
# It loads the driver that reaches the window system, tests/outside_DRIVER.sh (x11: an X
# display and its window manager, through xdotool, xwininfo and xprop; wine: Wine's virtual
# desktop, through WinProbe; web: the game's page in a browser, through puppeteer), checks that it defines every function of the list below, and
# does what every such script starts with: the test is skipped (exit 77) where the desktop
# is missing; $work is a folder of its own; $pid is the program once started; however the
# script ends, the program and the helpers in $outside_pids are killed and $work goes.
# Then the helpers built on the driver's functions alone, the same on every window system:
# the waits for a window (window, shown, gone, active), clicks and keys (click, click_button,
# keys, menu), the designed places (about_bounds, click_button), the ends of a run.
#
# The caller may set before sourcing: $winprobe (WinProbe.exe, for Wine) and $placestool
# (the tests' places tool, tests/PlacesTool.cpp, built for the program's system: every
# designed place from the program's own functions).

# What a driver offers, and all that the scripts may ask of a window system. A window (W)
# is whatever find_window gives; figures are in the screen's pixels. Only covering waits;
# every other wait is one of the helpers below, built on find_window and active_title. A
# driver may have functions of its own besides, for its own system's scripts (X11: a
# stand-in window manager, a window asked to close); the shared files never call them
# (tests/outside_check.sh).
#   desktop_ready            status 0 where the desktop is there to drive
#   desktop_name             the desktop, for the messages
#   start_program PROG ARGS  starts the program in the background, its error output into
#                            $work/stderr, and sets $pid
#   find_window TITLE        the first visible window with this exact title, now; status 1
#                            where none is up
#   active_title             the title of the window that has the keyboard now (nothing
#                            where none has it); status 2 where the driver cannot tell
#   bounds W                 "X Y W H LEFT RIGHT TOP BOTTOM": the client area on the screen
#                            and the frame round it, in the screen's pixels
#   maximised W              whether the window system has it maximised
#   covering W X Y W H       waits until the window covers the work area given as a
#                            maximised window does there (20 s at most); status 1 when it
#                            does not
#   workarea                 "X Y W H" of the primary monitor's work area
#   scale                    the screen's pixels to one of the program's (1, 1.5, ...)
#   click_at X Y             a left click at a point of the screen
#   focus W                  gives the window the keyboard
#   press KEY...             keys to the window that has the keyboard, one after the other:
#                            Return, Escape, Tab, space, Up, Down, Left, Right, F5, F10, a
#                            letter or digit, shift+KEY; and where the driver has it, alt
#                            (Alt alone, which takes the keyboard to the menu bar; X11)
#   type_text TEXT           the text, typed
#   native_path FILE         the file's name as the program is given it
#   pick_file FILE           answers the system's own file picker, which the program has
#                            opened, with the file; status 2 where the system has none and
#                            the program's own file dialog asks (open_picture)
#   profile                  what the user's settings and folders hold, one line an item
#   show_windows             every window on the desktop, for a failure's report
#   screenshot FILE          the whole desktop as a picture
#   restore_main W           the main window restored from maximised; status 2 where the
#                            driver cannot ask for it
#   places WHAT ARGS...      the places tool's answer ($placestool, tests/PlacesTool.cpp says
#                            what it takes and prints), run as the program runs here and at
#                            the screen's scale ($outside_scale)
OUTSIDE_DRIVER_FUNCTIONS=(desktop_ready desktop_name start_program find_window active_title bounds maximised
  covering workarea scale click_at focus press type_text native_path pick_file profile show_windows screenshot
  restore_main places)

outside_driver=${1:?usage: source outside.sh DRIVER (x11, wine)}
source "$(dirname "${BASH_SOURCE[0]}")/outside_$outside_driver.sh" ||
  { echo "FAIL: no driver named $outside_driver"; exit 1; }
for outside_function in "${OUTSIDE_DRIVER_FUNCTIONS[@]}"; do
  declare -F "$outside_function" >/dev/null ||
    { echo "FAIL: the $outside_driver driver has no function $outside_function"; exit 1; }
done
unset outside_function

desktop_ready || { echo "no desktop to drive ($outside_driver): skipped"; exit 77; }
work=$(mktemp -d)
pid=""
outside_pids=()
outside_failed=""
outside_end() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  local p
  for p in "${outside_pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap outside_end EXIT
trap 'exit 143' TERM INT HUP

# A fault that ends the run at once, with what the program said and what the desktop shows.
fail() {
  echo "FAIL ($(desktop_name)): $*"
  outside_report
  exit 1
}

# A fault after which the run goes on, so that it shows what else is wrong; the run fails
# at its end (outside_result).
fault() {
  echo "FAIL ($(desktop_name)): $*"
  [ -n "$outside_failed" ] || outside_report
  outside_failed="${outside_failed}  $*"$'\n'
}

outside_report() {
  [ -s "$work/stderr" ] && { echo "--- program's error output:"; cat "$work/stderr"; }
  echo "--- windows on the desktop:"
  show_windows
  [ -n "${ZORVANKA_SHOT:-}" ] && screenshot "$ZORVANKA_SHOT"
}

# Ends the run: PASS, or every fault met on the way.
outside_result() {
  if [ -n "$outside_failed" ]; then
    echo "FAIL ($(desktop_name)), all faults of the run:"
    printf '%s' "$outside_failed"
    exit 1
  fi
  echo "PASS"
}

# The first visible window titled $1, waited for (60 s at most: Wine starts a program more
# slowly than X shows a window); status 1 where none comes or the program ends first.
window() {
  local w end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do
    w=$(find_window "$1") && { echo "$w"; return 0; }
    sleep 0.02
  done
  return 1
}

# Whether a window titled $1 is up now.
shown() { find_window "$1" >/dev/null; }

# Waits until no window titled $1 is up (20 s at most); status 1 where one stays.
gone() {
  local end=$((SECONDS + 20))
  while [ $SECONDS -lt $end ]; do
    shown "$1" || return 0
    sleep 0.1
  done
  return 1
}

# Waits until the window that has the keyboard is titled $1 (30 s at most), then a moment
# for it to take keys. Fails where none comes, where the program ends first, and where the
# driver cannot tell which window has the keyboard.
active() {
  local end=$((SECONDS + 30)) title
  while [ $SECONDS -lt $end ]; do
    title=$(active_title)
    [ $? = 2 ] && fail "$(desktop_name) cannot tell which window has the keyboard"
    [ "$title" = "$1" ] && { sleep 0.3; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for the keyboard in a window named $1"
    sleep 0.1
  done
  fail "the keyboard is not in a window named $1 but in: $(active_title)"
}

# Outer bounds "X Y W H" from bounds() (the fields after the frame are left aside).
outer() {
  local x y w h l r t b
  read -r x y w h l r t b _ <<<"$1"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Waits until the outer bounds of window $1 are "X Y W H" ($2) and stay so a moment (20 s at
# most; a window manager may show a window first and place it a moment later).
settles() {
  local end=$((SECONDS + 20)) same=0
  while [ $SECONDS -lt $end ]; do
    if [ "$(outer "$(bounds "$1")")" = "$2" ]; then
      same=$((same + 1))
      [ $same -ge 5 ] && return 0
    else
      same=0
    fi
    sleep 0.1
  done
  return 1
}

# The screen's pixels for this many of the program's, rounded.
px() { awk -v v="$1" -v s="$outside_scale" 'BEGIN { r = v * s; printf "%d\n", r < 0 ? r - 0.5 : r + 0.5 }'; }
outside_scale=$(scale)

# How far two bounds "X Y W H" may lie apart and still be the same: none where the program's
# pixels are the screen's; where they are scaled, a pixel each way, as the program's figures
# are rounded to the screen's on the way (the client area and the frame apart).
slack() { awk -v s="$outside_scale" 'BEGIN { print (s == int(s) ? 0 : 1) }'; }
# Whether "X Y W H" $1 and $2 are the same bounds, give or take $3 pixels a figure.
near() {
  awk -v a="$1" -v b="$2" -v t="${3:-0}" 'BEGIN { n = split(a, p, " "); split(b, q, " ");
    for (i = 1; i <= n; i++) { d = p[i] - q[i]; if (d < -t || d > t) exit 1 } }'
}

# A click at a point of window $1's client area given in the program's pixels.
click() {
  local x y
  read -r x y _ <<<"$(bounds "$1")"
  click_at $((x + $(px "$2"))) $((y + $(px "$3")))
}

# Keys to window $1, which is given the keyboard first.
keys() {
  local w=$1
  shift
  focus "$w"
  press "$@"
}

# Opens the main window's menu whose title lies that many of the program's pixels into the
# menu bar and picks its item N, counted among the items enabled then (the keys pass over a
# disabled one), or with -1 its last item. Sets $picked, the time.
menu() {
  click "$main" "$1" 8
  sleep 0.5
  local keys=(Up) i
  if [ "$2" -gt 0 ]; then
    keys=()
    for ((i = 0; i < $2; i++)); do keys+=(Down); done
  fi
  press "${keys[@]}" Return
  picked=$(now)
}

# Milliseconds since the epoch, for the time a window takes to come.
now() { date +%s%3N; }

# The About box's designed outer bounds "X Y W H" over the main window $1 as it is now.
about_bounds() { places about $(outer "$(bounds "$1")") $(workarea); }

# A click in the middle of the button named $3 (btOk, btMegse, ...) of window $1, a $2
# (about, uj, eredeti or jelenlegi), where the design puts it for the client area the window
# really got.
click_button() {
  local cx cy cw ch x y w h
  read -r cx cy cw ch _ <<<"$(bounds "$1")"
  read -r x y w h <<<"$(places buttons "$2" "$cw" "$ch" | awk -v name="$3" '$1 == name { print $2, $3, $4, $5 }')"
  [ -n "$h" ] || fail "the places tool has no button $3 in $2"
  click_at $((cx + x + w / 2)) $((cy + y + h / 2))
}

# Chooses the file type entry given (counted from 1; the first if none) in the file dialog
# with this title, types a file name into it and confirms it. The type is chosen first, from
# the name's field while it is empty: once a name is typed, its completion list may come up
# late on a slow machine and take the Tab meant for the file type. The list may also still be
# up and take the first Return: then it is pressed again.
answer_file_dialog() {
  local dialog i downs=()
  dialog=$(window "$1") || fail "no file dialog named $1"
  sleep 0.5
  focus "$dialog"
  for ((i = 1; i < ${3:-1}; i++)); do downs+=(Down); done
  # The file type below the name, and back to the name.
  [ ${#downs[@]} -gt 0 ] && press Tab "${downs[@]}" shift+Tab
  type_text "$2"
  sleep 0.5
  press Return
  for i in 1 2 3; do
    gone "$1" && return 0
    press Return
  done
  fail "the file dialog did not take $2"
}

# The picture file $1 opened through the file dialog that "Megnyitás..." has opened: the
# system's own picker where it has one, else the program's own dialog.
open_picture() {
  pick_file "$1"
  case $? in
  0) ;;
  2) answer_file_dialog Megnyitás "$(native_path "$1")" ;;
  *) fail "the file picker did not take $1" ;;
  esac
}

# Waits for the program to end (at most $1 seconds, 60 if not given: a sanitizer build
# checks for leaks at exit), which must be with exit status 0 and without a sanitizer's
# report.
ends_cleanly() {
  local end=$((SECONDS + ${1:-60})) status
  while [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid"
  status=$?
  pid=""
  [ $status = 0 ] || fail "the program ended with exit status $status"
  grep -E "Sanitizer|runtime error:" "$work/stderr" >/dev/null 2>&1 && fail "the sanitizer reported"
  return 0
}

# "Kilépés", the last item of its menu: the program ends, with exit status 0, within a minute.
quit_cleanly() {
  menu 20 -1
  ends_cleanly 60
  echo "the program ended with exit status 0"
}

# Fails with the message $2 where the profile differs from $1 (an earlier profile()),
# showing what changed.
same_profile() {
  local left
  left=$(diff <(echo "$1") <(profile) | grep '^[<>]')
  if [ -n "$left" ]; then
    echo "the settings or the profile changed ('<' before, '>' now):"
    echo "$left"
    fail "$2"
  fi
}
