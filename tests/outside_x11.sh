#!/usr/bin/env bash
# The X11 driver of tests/outside.sh (which loads it; its list says what each function
# does): windows as the X server and the window manager have them, found with xdotool and
# read with xwininfo and xprop; clicks and keys through the X server (xdotool). The desktop
# is the one with_x11.sh started ($ZORVANKA_WM). Also what only the X11 scripts use: a
# stand-in window manager, a window asked to close.

desktop_ready() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }
desktop_name() { echo "${ZORVANKA_WM:-?}"; }

# The program chooses its window system itself, as for a player who chose none (in a
# Wayland session it must come up on the session's XWayland), with a home of its own, whose
# listing is the profile.
start_program() {
  mkdir -p "$work/home"
  env -u QT_QPA_PLATFORM HOME="$work/home" "$@" 2>"$work/stderr" &
  pid=$!
}

# xdotool search walks the whole window tree and dies of an X error (BadWindow in
# X_GetWindowAttributes) when a window goes away under it, and windows do go while the
# program starts: it makes and drops an unmapped stand-in window or two to ask the window
# manager for frames, and the X server takes down the windows of a run before when it gets
# round to it. On a loaded machine those moments last long enough to be hit; a search that
# died finds nothing, and the waits (window, gone) ask again. The title goes into xdotool's
# pattern as it is: the program's titles hold no character special to it.
find_window() {
  local w
  w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  [ -n "$w" ] && echo "$w"
}

# Where no window manager says which window is active (_NET_ACTIVE_WINDOW), none is.
active_title() { xdotool getactivewindow getwindowname 2>/dev/null; return 0; }

# The frame is the window manager's record where it keeps one, else the frame window it put
# the window into, else none.
bounds() {
  local w=$1 x y width height frame
  read -r x y width height < <(x11_geometry "$w")
  frame=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)
  if [ -z "$frame" ]; then
    local top=$w parent root
    root=$(xwininfo -root | awk '/Window id/{print $4}')
    while parent=$(xwininfo -id "$top" -children | awk '/Parent window id/{print $4}') && [ "$parent" != "$root" ]; do
      top=$parent
    done
    if [ "$top" = "$w" ]; then
      frame="0 0 0 0"
    else
      local fx fy fw fh
      read -r fx fy fw fh < <(x11_geometry "$top")
      frame="$((x - fx)) $((fx + fw - x - width)) $((y - fy)) $((fy + fh - y - height))"
    fi
  fi
  echo "$x $y $width $height $frame"
}

# "X Y W H" of a window on the screen, as the X server has it.
x11_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}'
}

maximised() {
  local state
  state=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_HORZ* && $state == *_NET_WM_STATE_MAXIMIZED_VERT* ]]
}

# The window manager maximises it over the area, or the window covers the area itself where
# nobody maximises: its outer bounds are the area's.
covering() {
  local w=$1
  shift
  settles "$w" "$*"
}

# The screen less the panels and docks the window manager keeps free (_NET_WORKAREA of the
# first desktop), or the whole screen where none says so.
workarea() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | head -n1 | tr -d ,)
  [ -n "$area" ] || area="0 0 $(xdpyinfo | awk '/dimensions:/{split($2, s, "x"); print s[1], s[2]}')"
  echo "$area"
}

# The private desktops have 96 dpi screens, where Qt does not scale.
scale() { echo 1; }

click_at() {
  # Without --sync, which waits for the pointer to move and so for ever when it is there.
  xdotool mousemove "$1" "$2" sleep 0.05 click 1
  sleep 0.2
}

# Where no window manager gives the focus, nobody else does.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null; }

press() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.15
  done
}

type_text() { xdotool type --delay 20 "$1"; }

native_path() { echo "$1"; }

# The program's own file dialog asks: X11 has no picker of its own.
pick_file() { return 2; }

# The home the program was given: every file and folder, with sizes.
profile() {
  mkdir -p "$work/home"
  (cd "$work/home" && find . -printf '%p %s\n' | sort)
}

show_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "$w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(bounds "$w" 2>/dev/null)"
  done
}

# The whole desktop as it is shown: in a Wayland session the X server that shows the
# compositor, not its XWayland, which has no picture of its own.
screenshot() { import -display "${XDISPLAY_HOST:-$DISPLAY}" -window root "$1"; }

# A double click on the title bar, as a player restores a window where the window manager
# draws one (xdotool cannot ask a window manager to restore a window, and no two take the
# same key for it); where none is drawn, not offered.
restore_main() {
  local x y w h l r t b
  read -r x y w h l r t b <<<"$(bounds "$1")"
  [ "$t" -ge 10 ] || return 2
  xdotool mousemove $((x + w / 2)) $((y - t / 2)) sleep 0.05 click --repeat 2 --delay 80 1
  sleep 0.3
}

places() { "$placestool" --scale "$outside_scale" "$@"; }

# --- Only on X11 -------------------------------------------------------------------------------

# Starts a stand-in window manager (MuteWm: $1, with the options after it), what it prints
# going to $work/asks, and waits until it has taken the screen (10 s at most). It is $wmpid,
# ended with the script.
stand_in_wm() {
  "$@" >"$work/asks" &
  wmpid=$!
  outside_pids+=($wmpid)
  local end=$((SECONDS + 10))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $end ] || fail "the window manager did not start"
    sleep 0.1
  done
}

# Ends the program and the stand-in window manager, and waits until the main window has gone
# with them: the next run starts on an empty display.
end_stand_in_run() {
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  kill "$wmpid"
  wait "$wmpid" 2>/dev/null
  wmpid=""
  gone Zorvanka || fail "the main window stays after the program ended"
}

# Asks the window manager to close window $1, as a panel asks it (it sends the window
# WM_DELETE_WINDOW, as for its close button).
ask_to_close() { wmctrl -i -c "$1"; }
