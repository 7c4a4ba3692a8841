#!/usr/bin/env bash
# Driving the program from outside on a real display, as a player would, for the test
# scripts that source this: windows found by title, their bounds as the X server and the
# window manager have them, clicks at client coordinates, keys, menus.
# The caller sets $pid (the program), $work (a folder) and $ZORVANKA_WM (the desktop).

fail() {
  echo "FAIL (${ZORVANKA_WM:-?}): $*"
  [ -s "$work/stderr" ] && { echo "--- program's error output:"; cat "$work/stderr"; }
  exit 1
}

# Starts the window manager stand-in (MuteWm: $1, with the options after it), what it
# prints going to $work/asks, and waits until it has taken the screen (10 s at most). It is
# $wmpid, ended with the script.
stand_in_wm() {
  "$@" >"$work/asks" &
  wmpid=$!
  trap '[ -n "${pid:-}" ] && kill -KILL $pid 2>/dev/null; kill $wmpid 2>/dev/null; rm -rf "$work"' EXIT
  local end=$((SECONDS + 10))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $end ] || fail "the window manager did not start"
    sleep 0.1
  done
}

# The first visible window with this exact title (30 s at most); fails when none comes, or
# when the program ends first. xdotool search walks the whole window tree and dies of an X
# error (BadWindow in X_GetWindowAttributes) when a window goes away under it, and windows
# do go while the program starts: it makes and drops an unmapped stand-in window or two to
# ask the window manager for frames, and the X server takes down the windows of a run
# before when it gets round to it. On a loaded machine those moments last long enough to be
# hit; a search that died is made again.
window() {
  local w end=$((SECONDS + 30))
  while [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.02
  done
  return 1
}

# Waits until no visible window has this title (10 s at most).
gone() {
  local end=$((SECONDS + 10))
  while [ $SECONDS -lt $end ]; do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# Client bounds on the screen and the frame of window $1: "X Y W H LEFT RIGHT TOP BOTTOM".
# The frame is the window manager's record where it keeps one, else the frame window it
# put the window into, else none.
bounds() {
  local w=$1 x y width height frame
  read -r x y width height < <(xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}')
  frame=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)
  if [ -z "$frame" ]; then
    local top=$w parent
    while parent=$(xwininfo -id "$top" -children | awk '/Parent window id/{print $4}') &&
      [ "$parent" != "$(xwininfo -root | awk '/Window id/{print $4}')" ]; do
      top=$parent
    done
    if [ "$top" = "$w" ]; then
      frame="0 0 0 0"
    else
      local fx fy fw fh
      read -r fx fy fw fh < <(xwininfo -id "$top" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}')
      frame="$((x - fx)) $((fx + fw - x - width)) $((y - fy)) $((fy + fh - y - height))"
    fi
  fi
  echo "$x $y $width $height $frame"
}

# Outer bounds "X Y W H" from bounds() (fields after the frame are left aside).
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

# Waits until window $1 covers the area "X Y W H" ($2), as a maximised window does.
covers() { settles "$@"; }

# A click at client coordinates of window $1.
click() {
  local x y
  read -r x y _ <<<"$(bounds "$1")"
  # Without --sync, which waits for the pointer to move and so for ever when it is there.
  xdotool mousemove $((x + $2)) $((y + $3)) sleep 0.05 click 1
  sleep 0.2
}

# Waits until the active window's title matches the pattern (at most 30 s), then a moment
# for it to take keys.
active() {
  local end=$((SECONDS + 30))
  while [ $SECONDS -lt $end ]; do
    [[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" =~ $1 ]] && { sleep 0.3; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for a window named $1"
    sleep 0.1
  done
  fail "no active window named $1 (active: $(xdotool getactivewindow getwindowname 2>/dev/null))"
}

# Keys to the active window, one at a time.
press() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.15
  done
}

# Keys to window $1, focused first (where no window manager gives the focus, nobody else does).
keys() {
  local w=$1 k
  shift
  xdotool windowfocus --sync "$w" 2>/dev/null
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.15
  done
}

# Opens the menu whose title lies that many pixels into the menu bar and picks its item N.
menu() {
  click "$main" "$1" 8
  sleep 0.4
  local i
  for i in $(seq 1 "$2"); do xdotool key Down; sleep 0.1; done
  xdotool key Return
  picked=$(now)
}

# Where a game dialog's 75-pixel buttons go across a client area $1 wide: the left edge of
# one centred on third $2 (1 or 2), rounded to the nearest, ties to even.
at_third() {
  awk -v w="$1" -v n="$2" 'BEGIN { v = w / 3 * n - 37.5; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--; print r }'
}

# The work area "X Y W H": the screen less the panels and docks the window manager keeps
# free (_NET_WORKAREA of the first desktop), or the whole screen where none says so.
workarea() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | head -n1 | tr -d ,)
  [ -n "$area" ] || area="0 0 $(xdpyinfo | awk '/dimensions:/{split($2, s, "x"); print s[1], s[2]}')"
  echo "$area"
}

# Milliseconds since the epoch, for the time a dialog takes to come.
now() { date +%s%3N; }
