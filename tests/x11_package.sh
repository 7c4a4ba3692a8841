#!/usr/bin/env bash
# The Debian package on a real display: builds it (scripts/package.sh, lintian included),
# checks its desktop entry and metainfo, and, as root on CI (CI=true), installs it with
# apt-get, starts the installed /usr/bin/zorvanka, sees its maximised main window with its
# icon, quits through "Játék" -> "Kilépés" and removes the package again. Anywhere else
# the installing part is skipped (exit 77): it changes the system.
#   usage: with_x11.sh x11_package.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$1
work=$2
app_id=hu.zorvanka.Zorvanka
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }

step "building the package"
timeout 1500 "$source_dir/scripts/package.sh" "$work" >"$work.log" 2>&1 || { cat "$work.log"; fail "scripts/package.sh"; }
deb=$(ls "$work"/zorvanka_*.deb) || fail "no package in $work"
echo "$deb"

step "checking the packed desktop entry and metainfo"
unpacked="$work/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x"
desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
[ -x "$unpacked/usr/bin/zorvanka" ] || fail "no /usr/bin/zorvanka in the package"

if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != "true" ]; then
  echo "SKIP: installing the package changes the system; done only as root with CI=true (as CI runs it)."
  exit 77
fi
if dpkg -s zorvanka >/dev/null 2>&1; then
  echo "SKIP: a zorvanka package is installed already; it is left alone."
  exit 77
fi

apt_get() {
  timeout 600 env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -q "$@"
}
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  if dpkg -s zorvanka >/dev/null 2>&1; then apt_get purge zorvanka >/dev/null; fi
}
trap cleanup EXIT

step "installing with apt-get"
(cd "$(dirname "$deb")" && apt_get install "./$(basename "$deb")") || fail "apt-get install"
installed=$(dpkg -L zorvanka)
[ -x /usr/bin/zorvanka ] || fail "/usr/bin/zorvanka not installed"
desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate (installed)"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate (installed)"

step "starting /usr/bin/zorvanka"
/usr/bin/zorvanka &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorvanka$' | head -n1)
[ -n "$window" ] || fail "no window titled Zorvanka"
maximised=""
for i in $(seq 1 100); do
  state=$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)
  if [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]; then
    maximised=yes
    break
  fi
  sleep 0.1
done
[ -n "$maximised" ] || fail "the main window is not maximised ($state)"
icon=$(xprop -id "$window" -notype _NET_WM_ICON 2>&1 | head -c 200)
[[ $icon == *"_NET_WM_ICON"*"="* ]] || fail "no _NET_WM_ICON on the main window: $icon"
echo "window $window: maximised, with an icon"

step "quitting through Játék -> Kilépés"
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the main window"
# Alt opens the menu bar at "Játék", Return opens the menu at "Új...", Down skips the
# disabled "Keverés" to "Kilépés".
for key in alt Return Down Return; do
  xdotool key "$key"
  sleep 0.5
done
status=""
for i in $(seq 1 200); do
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app"
    status=$?
    break
  fi
  sleep 0.1
done
app_pid=$app
[ -n "$status" ] || fail "the program did not quit"
app=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "process $app_pid ended with status 0"

step "removing the package"
apt_get purge zorvanka >/dev/null || fail "apt-get purge"
dpkg -s zorvanka >/dev/null 2>&1 && fail "the package is still installed"
while IFS= read -r path; do
  [ -f "$path" ] && fail "left behind: $path"
done <<<"$installed"
echo "removed cleanly"
