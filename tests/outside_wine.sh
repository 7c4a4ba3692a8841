#!/usr/bin/env bash
# The Windows driver of tests/outside.sh (which loads it; its list says what each function
# does), for the scripts run under with_wine.sh: Wine's virtual desktop as a tester on
# Windows sees it, through WinProbe ($winprobe), a Windows program of the tests' own that
# runs beside the program in the same desktop: windows found by title, their bounds as
# Windows has them, clicks and keys as the mouse and the keyboard give them. The designed
# places come from the Windows build of the tests' places tool ($placestool).

desktop_ready() { [ -n "${WINEPREFIX:-}" ] && command -v wine >/dev/null && [ -n "${winprobe:-}" ]; }
desktop_name() { awk -v s="${outside_scale:-1}" 'BEGIN { printf "Wine, %d dpi\n", s * 96 }'; }

# WinProbe with its arguments; its answer without Windows' line ends, and its exit status.
wine_probe() { (set -o pipefail && timeout 60 wine "$winprobe" "$@" 2>/dev/null | tr -d '\r'); }

# From the folder the run keeps its files in, as a shortcut would start it.
start_program() {
  (cd "$work" && exec wine "$@" 2>"$work/stderr") &
  pid=$!
}

find_window() {
  local w
  w=$(wine_probe find "$1") && [ -n "$w" ] && echo "$w"
}

# WinProbe does not say which window is in the foreground.
active_title() { return 2; }

bounds() { wine_probe bounds "$1" | cut -d' ' -f1-8; }

maximised() { [ "$(wine_probe bounds "$1" | cut -d' ' -f9)" = 1 ]; }

# Maximised, Windows puts the client area across the whole work area below the title bar,
# and the side and bottom borders just outside it (20 s at most).
covering() {
  local w=$1 x y width height cx cy cw ch end=$((SECONDS + 20))
  read -r x y width height <<<"$2 $3 $4 $5"
  while [ $SECONDS -lt $end ]; do
    read -r cx cy cw ch _ <<<"$(bounds "$w")"
    maximised "$w" && [ "$cx,$cw,$((cy + ch))" = "$x,$width,$((y + height))" ] && return 0
    sleep 0.2
  done
  return 1
}

workarea() { wine_probe workarea | cut -d' ' -f1-4; }

# Windows' logical dots per inch over its 96, which Qt scales the program's windows by.
scale() { awk -v d="$(wine_probe dpi)" 'BEGIN { print d / 96 }'; }

click_at() {
  wine_probe click "$1" "$2"
  sleep 0.3
}

# WinProbe brings the window to the foreground in a run of its own: keys sent in the same
# run as the focus may go nowhere.
focus() { wine_probe focus "$1"; }

press() {
  wine_probe key "$@"
  sleep 0.2
}

type_text() { wine_probe type "$1"; }

# Wine's drive Z: is the root of the file system. (winepath cuts a name off at 260
# characters.)
native_path() { printf 'Z:%s\n' "$(tr / '\\' <<<"$1")"; }

# The program's own file dialog asks: the program does not use Windows' own.
pick_file() { return 2; }

# Every key and value under HKEY_CURRENT_USER\Software but Wine's own, and every file and
# folder under the profile, with sizes.
profile() {
  local reg=$work/registry.reg
  timeout 60 wine regedit /E "$(winepath -w "$reg")" 'HKEY_CURRENT_USER\Software' >/dev/null 2>&1
  iconv -f UTF-16LE -t UTF-8 "$reg" | tr -d '\r' | awk '/^\[/ { key = $0 } /^\[HKEY_CURRENT_USER\\Software\\Wine/ { wine = 1; next }
    /^\[/ { wine = 0 } !wine && NF { print (/^\[/ ? $0 : key " " $0) }' | sort
  (cd "$WINEPREFIX/drive_c/users" && find . -path ./Public -prune -o -printf '%p %s\n' | sort)
}

show_windows() { wine_probe list; }

# Wine draws the whole desktop into one X window on the private display.
screenshot() { import -window root "$1"; }

restore_main() { wine_probe restore "$1"; }

places() { (set -o pipefail && timeout 60 wine "$placestool" --scale "$outside_scale" "$@" 2>/dev/null | tr -d '\r'); }
