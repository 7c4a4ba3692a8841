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

# Whether a visible window with this exact title is up now.
shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }

# --- Steps of a player's run, shared by the desktop tests ------------------------------------
# They read the main window's outer bounds ($mx $my $mw $mh), its client area ($cx $cy $cw $ch)
# and the work area's left edge ($wx).

# The About box from its menu: 192 x 156 outside, centred over the main window, closed by its
# Ok at its designed place.
check_about_box() {
  echo "About box"
  menu 115 1
  local about ax ay aw ah ach okTop
  about=$(window Névjegy) || fail "no window named Névjegy"
  echo "  came $(($(now) - picked)) ms after the item was picked"
  sleep 0.5
  read -r ax ay aw ah <<<"$(outer "$(bounds "$about")")"
  read -r _ _ _ ach _ <<<"$(bounds "$about")"
  echo "  outer $ax,$ay ${aw}x$ah, centre off the main window's by $((ax + aw / 2 - mx - mw / 2)),$((ay + ah / 2 - my - mh / 2))"
  [ "${aw}x$ah" = 192x156 ] || fail "the About box is ${aw}x$ah outside"
  [ "$ax,$ay" = "$((mx + (mw - 192) / 2)),$((my + (mh - 156) / 2))" ] || fail "the About box is not centred"
  okTop=$((ach - 28 < 94 ? ach - 28 : 94))
  click "$about" $((54 + 37)) $((okTop + 12))
  gone Névjegy || fail "Ok at its place did not close the About box"
}

# The New-game dialog from its menu, with the common dialog bounds: height the main window's
# client height less the menu bar and 60, top 30 below the menu bar (so the bottom 30 above
# the client area's), 4/3 as wide as high, centred on the span from the work area's left edge
# as wide as the main window's outer width. With "cancel", "Mégse" at its place closes it;
# else it stays up. Sets uj (the dialog), menubar, okLeft and buttonTop.
check_new_game() {
  menu 20 1
  local ux uy uw uh ucw uch megseLeft
  uj=$(window Új) || fail "no window named Új"
  echo "  came $(($(now) - picked)) ms after the item was picked"
  sleep 0.5
  read -r ux uy uw uh <<<"$(outer "$(bounds "$uj")")"
  read -r _ _ ucw uch _ <<<"$(bounds "$uj")"
  echo "  outer $ux,$uy ${uw}x$uh, client ${ucw}x$uch"
  menubar=$((ch - 60 - uh))
  [ $menubar -ge 10 ] && [ $menubar -le 40 ] || fail "the dialog is $uh high, the main window's client area $ch"
  [ $((uy + uh)) = $((cy + ch - 30)) ] || fail "the dialog's bottom is at $((uy + uh)), not $((cy + ch - 30))"
  [ "$uw" = "$(awk -v h="$uh" 'BEGIN { w = h * 4 / 3; r = int(w + 0.5); print r }')" ] || fail "the dialog is $uw wide for $uh"
  [ "$ux" = $((wx + (mw - uw) / 2)) ] || fail "the dialog is at x $ux, not $((wx + (mw - uw) / 2))"
  okLeft=$(at_third "$ucw" 1)
  megseLeft=$(at_third "$ucw" 2)
  buttonTop=$((uch - 35))
  if [ "${1:-}" = cancel ]; then
    click "$uj" $((megseLeft + 37)) $((buttonTop + 12))
    gone Új || fail "Mégse at its place did not close the dialog"
  fi
}

# "Ok" at its place in the New-game dialog, with a 2 x 2 division of the 800 x 600 picture,
# then clicks round the board (the gap walks it) until "Vége", which Return closes.
play_to_vege() {
  click "$uj" $((okLeft + 37)) $((buttonTop + 12))
  gone Új || fail "Ok at its place did not start the game"
  # The 2 x 2 board of 400 x 300 tiles in the middle of the client area below the menu bar.
  local bx=$((cw / 2 - 400)) by=$((menubar + (ch - menubar) / 2 - 300))
  local cells=("200 150" "600 150" "600 450" "200 450") won="" move tx ty vege
  for move in $(seq 0 39); do
    read -r tx ty <<<"${cells[move % 4]}"
    click "$main" $((bx + tx)) $((by + ty))
    if shown Vége; then
      won=$move
      break
    fi
  done
  [ -n "$won" ] || fail "40 clicks round the board did not solve it"
  echo "  solved after $((won + 1)) clicks"
  vege=$(window Vége) || fail "no window named Vége"
  keys "$vege" Return
  gone Vége || fail "the message did not close"
}

# "Kilépés" from its menu: the program ends, with exit status 0, within a minute.
quit_cleanly() {
  menu 20 3
  local i status
  for i in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid"
  status=$?
  pid=""
  [ $status = 0 ] || fail "the program ended with exit status $status"
  echo "the program ended with exit status 0"
}
