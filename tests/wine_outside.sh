#!/usr/bin/env bash
# Driving the Windows program from outside in Wine's virtual desktop, as a tester on Windows
# would, for the test scripts that source this (run under with_wine.sh): the helpers of
# x11_outside.sh, with what asks the window system done through WinProbe, a Windows program
# of the tests' own that runs beside the program in the same desktop: windows found by
# title, their bounds as Windows has them, clicks at client coordinates, keys, typed text.
# The caller sets $winprobe (WinProbe.exe) and, once it starts the program, $pid. Sourcing
# this makes $work, a folder removed at the end, where the program is killed if it still
# runs; outside with_wine.sh the test is skipped (exit 77).
source "$(dirname "${BASH_SOURCE[0]}")/x11_outside.sh"
[ -n "${WINEPREFIX:-}" ] || { echo "no Wine desktop: run under with_wine.sh"; exit 77; }
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP

fail() {
  echo "FAIL (Wine): $*"
  [ -s "$work/stderr" ] && { echo "--- program's error output:"; cat "$work/stderr"; }
  [ -n "${ZORVANKA_SHOT:-}" ] && import -window root "$ZORVANKA_SHOT"
  echo "--- windows on the desktop:"
  probe list
  exit 1
}

# WinProbe with its arguments; its answer without Windows' line ends, and its exit status.
probe() { (set -o pipefail && timeout 60 wine "$winprobe" "$@" 2>/dev/null | tr -d '\r'); }

# The first visible window with this exact title (60 s at most); fails when none comes, or
# when the program ends first.
window() {
  local w end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do
    w=$(probe find "$1") && [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# Whether a visible window with this exact title is up now.
shown() { probe find "$1" >/dev/null; }

# Waits until no visible window has this title (20 s at most).
gone() {
  local end=$((SECONDS + 20))
  while [ $SECONDS -lt $end ]; do
    probe find "$1" >/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Client bounds on the screen, the frame round them and whether the window is maximised:
# "X Y W H LEFT RIGHT TOP BOTTOM ZOOMED".
bounds() { probe bounds "$1"; }

# A click at client coordinates of window $1.
click() {
  local x y
  read -r x y _ <<<"$(bounds "$1")"
  probe click $((x + $2)) $((y + $3))
  sleep 0.3
}

# Keys to window $1, brought to the foreground first.
keys() {
  local w=$1
  shift
  probe focus "$w"
  probe key "$@"
  sleep 0.2
}

# Opens the menu whose title lies that many pixels into the menu bar and picks its item N.
menu() {
  click "$main" "$1" 8
  sleep 0.5
  local downs=() i
  for i in $(seq 1 "$2"); do downs+=(Down); done
  probe key "${downs[@]}" Return
  picked=$(now)
}

# What a user's profile holds: every key and value under HKEY_CURRENT_USER\Software but
# Wine's own, and every file and folder under the profile, with sizes.
profile() {
  local reg=$work/registry.reg
  timeout 60 wine regedit /E "$(winepath -w "$reg")" 'HKEY_CURRENT_USER\Software' >/dev/null 2>&1
  iconv -f UTF-16LE -t UTF-8 "$reg" | tr -d '\r' | awk '/^\[/ { key = $0 } /^\[HKEY_CURRENT_USER\\Software\\Wine/ { wine = 1; next }
    /^\[/ { wine = 0 } !wine && NF { print (/^\[/ ? $0 : key " " $0) }' | sort
  (cd "$WINEPREFIX/drive_c/users" && find . -path ./Public -prune -o -printf '%p %s\n' | sort)
}

# Fails with the message $2 where the profile differs from $1 (an earlier profile()),
# showing what changed.
same_profile() {
  local left
  left=$(diff <(echo "$1") <(profile) | grep '^[<>]')
  if [ -n "$left" ]; then
    echo "the registry or the profile changed ('<' before, '>' now):"
    echo "$left"
    fail "$2"
  fi
}
