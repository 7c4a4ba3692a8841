#!/usr/bin/env bash
# A run on a private desktop owns its display, and nothing of it outlives it
# (tests/with_x11.sh, scripts/xdisplay.sh): on KWin, a client without the run's cookie is
# refused; then processes that leave the run's session, one orphaned on the way, and KWin
# crashing, whose crash handler starts kwin_x11 again a second later (such a KWin once took
# over the next test's display): once the run has ended, no process of it is left.
#   usage: display_ownership.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
tag=ownership-$$-$SRANDOM
fail() { echo "FAIL: $*"; exit 1; }

ZORVANKA_OWNERSHIP=$tag "$here/with_x11.sh" --wm kwin bash -c '
  XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && { echo "a client without the cookie got in"; exit 1; }
  xdpyinfo >/dev/null || { echo "a client with the cookie did not get in"; exit 1; }
  setsid sleep 600 &
  setsid bash -c "sleep 600 & disown" &
  kill -SEGV "$(pgrep -x kwin_x11)"
  for ((i = 0; i < 300; i++)); do
    pgrep -f "kwin_x11 --crashes" >/dev/null && exit 0
    sleep 0.1
  done
  echo "KWin did not start again after its crash"
  exit 1'
status=$?
[ $status = 77 ] && exit 77
[ $status = 0 ] || fail "the run failed ($status)"
echo "refused without the cookie; KWin started again after its crash"

left=()
for dir in /proc/[0-9]*; do
  tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qx "ZORVANKA_OWNERSHIP=$tag" &&
    left+=("${dir#/proc/} $(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")")
done
[ ${#left[@]} = 0 ] || fail "left running after the run: $(printf '\n  %s' "${left[@]}")"
echo "nothing of the run left"
