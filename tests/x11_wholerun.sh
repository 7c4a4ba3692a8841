#!/usr/bin/env bash
# Whole runs of the program on a real display, driven through its windows with the
# keyboard and the mouse as a person would (run under with_x11.sh):
#  1. a new game, moves, F5, both viewers, a save, a failed open of an undecodable file,
#     a failed save, another new game cancelled, "Kilépés": the run ends with status 0
#     and, in the sanitizer build, without a leak or error report;
#  2. a whole game by the keyboard alone: F10 and "Új...", the file dialog, a 2 x 2
#     division, arrows until "Vége", the About box through Alt, "Kilépés" through F10;
#  3. with a private home and temporary folder, an open and a save through the file
#     dialogs, then SIGTERM while a dialog is up: the run ends as "Kilépés" ends it, and
#     both folders are as they were, the saved picture aside; SIGINT and SIGHUP too.
# Every window is reached through tests/outside.sh; the keys go to whichever window has the
# keyboard, as a player's do, after a wait for the window that should have it (active).
#   usage: x11_wholerun.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/outside.sh" x11

# The program started, its main window ($main) up with the keyboard.
start() {
  start_program "$@"
  main=$(window Zorvanka) || fail "no window named Zorvanka"
  active Zorvanka
  sleep 1
}

# Waits for the program to end (at most 120 s: a sanitizer build checks for leaks at exit).
finish() { ends_cleanly 120; }

convert -size 400x300 gradient:navy-orange "BMP3:$work/kep.bmp" || fail "no picture to play with"
head -c 4000 /dev/urandom >"$work/zaj.jpg"

echo "run 1: a whole game"
start "$program"
menu 20 1                                      # Új...
active Új
press space                                    # Megnyitás...
answer_file_dialog Megnyitás "$work/kep.bmp"
active Új
press Tab Up Up Tab Up Tab space               # 4 x 3, Ok
active Zorvanka
press Left Up Right Down Left F5 Up Left
press e                                        # Eredeti...
active Eredeti
press Return
press j                                        # Jelenlegi...
active Jelenlegi
press Tab space                                # Mentés...
answer_file_dialog "Mentés másként" "$work/mentett.bmp"
active Jelenlegi
[ -s "$work/mentett.bmp" ] || fail "the picture was not saved"
press space                                    # Mentés... once more, into a missing folder
answer_file_dialog "Mentés másként" "$work/nincs/mentett.bmp"
active Zorvanka                                # the error report
press Return
active Jelenlegi
[ -e "$work/nincs" ] && fail "a failed save left something behind"
press Tab space                                # Ok
active Zorvanka
menu 20 1                                      # Új..., an undecodable file
active Új
press space
answer_file_dialog Megnyitás "$work/zaj.jpg"
active Zorvanka                                # the error report
press Return
active Új
press Escape                                   # Mégse
active Zorvanka
menu 20 1                                      # Új..., cancelled at once
active Új
press Escape
active Zorvanka
menu 20 3                                      # Kilépés
finish
echo "run 1 ended cleanly"

echo "run 2: a whole game by the keyboard alone"
start "$program"
press F10                                      # the "Játék" menu, "Új..." chosen
active Zorvanka
press Return
active Új
press space                                    # Megnyitás...
answer_file_dialog Megnyitás "$work/kep.bmp"
active Új
press Tab Tab Tab space                        # 2 x 2, Ok
active Zorvanka
# Walking the gap round the 2 x 2 board, always the same way, passes every arrangement
# a shuffle can leave, the whole picture among them, within 12 moves; an arrow with no
# tile on its side of the gap does nothing, which costs at most 3 presses at the start.
for i in $(seq 1 20); do
  press "$(echo Left Up Right Down | cut -d' ' -f$(((i - 1) % 4 + 1)))"
  [ "$(active_title)" = Vége ] && break
done
active Vége                                    # "Sikerült!"
press Return
active Zorvanka
press alt Right Right Return Return            # the "Névjegy" menu, "Névjegy..."
active Névjegy
press Return
active Zorvanka
press F10 Down Down Return                     # Kilépés
finish
echo "run 2 ended cleanly"

echo "run 3: ended by SIGTERM"
home=$work/home
tmp=$work/tmp
mkdir -p "$home" "$tmp" "$work/runtime"
chmod 700 "$work/runtime" # as a desktop session provides it; without one, Qt makes one in TMPDIR
echo "a file of the user's" >"$home/.profile"
listing() { (cd "$1" && find . | sort); }
before_home=$(listing "$home")
before_tmp=$(listing "$tmp")
start env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
  XDG_RUNTIME_DIR="$work/runtime" HOME="$home" TMPDIR="$tmp" "$program"
menu 20 1
active Új
press space
answer_file_dialog Megnyitás "$work/kep.bmp"
active Új
press Tab Up Up Tab Up Tab space
active Zorvanka
press j
active Jelenlegi
press Tab space
answer_file_dialog "Mentés másként" "$home/mentett.bmp"
active Jelenlegi
[ -s "$home/mentett.bmp" ] || fail "the picture was not saved"
kill -TERM "$pid"
finish
after_home=$(listing "$home" | grep -vx './mentett.bmp')
after_tmp=$(listing "$tmp")
[ "$after_home" = "$before_home" ] || fail "the home changed: $(diff <(echo "$before_home") <(echo "$after_home"))"
[ "$after_tmp" = "$before_tmp" ] || fail "the temporary folder changed: $(diff <(echo "$before_tmp") <(echo "$after_tmp"))"
echo "run 3 ended cleanly and left nothing behind"

for signal in INT HUP; do
  echo "run with SIG$signal while the New-game dialog is up"
  start env XDG_RUNTIME_DIR="$work/runtime" HOME="$home" TMPDIR="$tmp" "$program"
  menu 20 1
  active Új
  kill -$signal "$pid"
  finish
  [ "$(listing "$tmp")" = "$before_tmp" ] || fail "the temporary folder changed"
done
echo "PASS"
