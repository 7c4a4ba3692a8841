#!/usr/bin/env bash
# The drivers of the runs from outside (every tests/outside_DRIVER.sh: outside_x11.sh,
# outside_wine.sh, ...) against the list in tests/outside.sh, without a desktop: each driver
# defines every function of the list, and the files all runs share (outside.sh,
# outside_steps.sh, desktop.sh) call no window system's tools and none of a driver's own
# helpers, so that nothing of one window system is reachable from a run on another. And
# tests/outside.sh is the one way to drive the program: the other scripts that drive it
# (tests/x11_*.sh, scripts/screenshots.sh) source it and call no window system's tool
# themselves. Prints every breach and fails if there is one.
set -u
here=$(cd "$(dirname "$0")" && pwd)
eval "$(sed -n '/^OUTSIDE_DRIVER_FUNCTIONS=(/,/)$/p' "$here/outside.sh")"
[ ${#OUTSIDE_DRIVER_FUNCTIONS[@]} -gt 10 ] || { echo "no list of driver functions in outside.sh"; exit 1; }
status=0
breach() {
  echo "outside: $*"
  status=1
}

# The shared files' code, comments left out: "FILE:LINE:TEXT".
shared_code() {
  local file
  for file in outside.sh outside_steps.sh desktop.sh; do
    grep -nv '^[[:space:]]*#' "$here/$file" | sed -E "s|^|$file:|; s/[[:space:]]#[[:space:]].*$//"
  done
}

# What talks to a window system itself.
tools='xdotool|xprop|xwininfo|xdpyinfo|xrandr|wmctrl|import|wine|wine64|winepath|wineserver|wineboot|regedit|WinProbe|node|chromium|firefox-esr|driver\.mjs'
shared_code | grep -v 'usage:' | grep -E "(^|[^[:alnum:]_.-])($tools)([^[:alnum:]_.-]|$)" | while IFS= read -r line; do
  echo "outside: ${line%%:*} talks to a window system itself: ${line#*:}"
done | grep . && status=1

drivers=$(cd "$here" && ls outside_*.sh | sed -E 's/^outside_(.*)\.sh$/\1/' | grep -vxE 'steps|check')
[ -n "$drivers" ] || breach "no driver (tests/outside_DRIVER.sh)"
for driver in $drivers; do
  defined=$(bash -c 'source "$1" >/dev/null 2>&1; declare -F | cut -d" " -f3' _ "$here/outside_$driver.sh")
  for function in "${OUTSIDE_DRIVER_FUNCTIONS[@]}"; do
    grep -qx "$function" <<<"$defined" || breach "the $driver driver has no function $function"
  done
  for function in $defined; do
    printf '%s\n' "${OUTSIDE_DRIVER_FUNCTIONS[@]}" | grep -qx "$function" && continue
    shared_code | grep -E "(^|[^[:alnum:]_])$function([^[:alnum:]_]|$)" | while IFS= read -r line; do
      echo "outside: ${line%%:*} calls the $driver driver's own $function: ${line#*:}"
    done | grep . && status=1
  done
done

# The scripts that drive the program from outside, but x11_package.sh, which checks the
# installed package: the program launched by the desktop's launcher, not a child of the
# script, and the window's properties that the desktop entry names, read with xprop.
root=$(cd "$here/.." && pwd)
for script in "$here"/x11_*.sh "$root/scripts/screenshots.sh"; do
  name=${script#"$root"/}
  [ "$name" = tests/x11_package.sh ] && continue
  grep -q 'outside\.sh" x11' "$script" || breach "$name does not drive the program through tests/outside.sh"
  grep -nv '^[[:space:]]*#' "$script" | sed -E 's/[[:space:]]#[[:space:]].*$//' | grep -v 'usage:' |
    grep -E "(^|[^[:alnum:]_.-])($tools)([^[:alnum:]_.-]|$)" | while IFS= read -r line; do
    echo "outside: $name talks to a window system itself: $line"
  done | grep . && status=1
done
[ $status = 0 ] &&
  echo "every driver ($(echo $drivers)) has the ${#OUTSIDE_DRIVER_FUNCTIONS[@]} functions; the shared steps use nothing else; the scripts from outside drive the program through tests/outside.sh alone"
exit $status
