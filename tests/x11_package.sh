#!/usr/bin/env bash
# The Debian package on a real display:
# - builds it (scripts/package.sh, lintian included) under umask 022, checks its desktop
#   entry and metainfo;
# - builds it again from a copy of the sources in another folder, minutes later, under
#   umask 077 and without ccache: the two must be the same to the bit (diffoscope shows
#   where they differ when they do not);
# - as root on CI (CI=true), installs it with apt-get, starts the game from its desktop entry
#   as a desktop's launcher does (gtk-launch, with startup notification), sees its maximised
#   main window with its icon and the class the entry names, quits through "Játék" ->
#   "Kilépés" and removes the package again. Anywhere else that part is skipped (exit 77):
#   it changes the system.
#   usage: with_x11.sh x11_package.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$(cd "$1" && pwd -P)
work=$2
app_id=hu.zorvanka.Zorvanka
fail() { echo "FAIL: $*"; exit 1; }
ZORVANKA_ROOT=$source_dir
source "$source_dir/scripts/deps.sh" # zorvanka_build_again
step() { echo "-- $*"; }

step "building the package (umask 022)"
start=$SECONDS
(umask 022 && timeout 1500 "$source_dir/scripts/package.sh" "$work") >"$work.log" 2>&1 ||
  { cat "$work.log"; fail "scripts/package.sh"; }
deb=$(ls "$work"/zorvanka_*.deb) || fail "no package in $work"
echo "$deb ($((SECONDS - start)) s)"

step "checking the packed desktop entry and metainfo"
unpacked="$work/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x"
desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
[ -x "$unpacked/usr/bin/zorvanka" ] || fail "no /usr/bin/zorvanka in the package"

step "building it again: a copy of the sources in another folder, umask 077, no ccache"
start=$SECONDS
again="$work-again"
rm -rf "$again"
zorvanka_build_again "$source_dir" "$again" "$again/out" "$deb" -- timeout 1500 scripts/package.sh "$again/out" || {
  [ $? = 1 ] && fail "the two builds differ"
  fail "scripts/package.sh in the copy"
}
echo "($((SECONDS - start)) s)"
rm -rf "$again"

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
entry=/usr/share/applications/$app_id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate (installed)"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate (installed)"

step "starting the game from its desktop entry (gtk-launch $app_id)"
# The launcher reads the entry: with StartupNotify=true it hands the program a startup id
# (DESKTOP_STARTUP_ID), which Qt answers when the first window shows, ending the launch
# feedback.
NO_AT_BRIDGE=1 timeout 30 gtk-launch "$app_id" || fail "gtk-launch $app_id"
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorvanka$' | head -n1)
[ -n "$window" ] || fail "no window titled Zorvanka"
app=$(xprop -id "$window" _NET_WM_PID | grep -o '[0-9]*$')
[ -n "$app" ] || fail "no _NET_WM_PID on the main window"
[ "$(readlink "/proc/$app/exe")" = /usr/bin/zorvanka ] || fail "the window is not the installed program's"
startup_id=$(tr '\0' '\n' <"/proc/$app/environ" | sed -n 's/^DESKTOP_STARTUP_ID=//p')
[ -n "$startup_id" ] || fail "the launcher gave no startup id: no StartupNotify=true in $entry?"
echo "started with startup id $startup_id"
# WM_CLASS holds the instance name and the class; the entry's StartupWMClass names the class.
wm_class=$(xprop -id "$window" WM_CLASS)
entry_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ $wm_class == *", \"$entry_class\"" ]] || fail "StartupWMClass=$entry_class does not name the window's class: $wm_class"
echo "$wm_class, as the entry's StartupWMClass=$entry_class"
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
# The launcher started the program, so it is not this script's child: its end is seen (gone,
# or a zombie where nothing reaps it), its exit status is not.
running() { [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"; }
for i in $(seq 1 200); do
  running "$app" || break
  sleep 0.1
done
running "$app" && fail "the program did not quit"
echo "process $app ended"
app=""

step "removing the package"
apt_get purge zorvanka >/dev/null || fail "apt-get purge"
dpkg -s zorvanka >/dev/null 2>&1 && fail "the package is still installed"
while IFS= read -r path; do
  [ -f "$path" ] && fail "left behind: $path"
done <<<"$installed"
echo "removed cleanly"
