#!/usr/bin/env bash
# Builds the game for 64-bit Windows on this Debian machine, and with --test tests it under Wine.
#   scripts/windows.sh          the program (build-win/zorvanka.exe), then the installer and the
#                               portable zip (package/zorvanka-1.0-setup.exe, -windows-x64.zip)
#   scripts/windows.sh --test   the same, then the tests: the headless test programs under Wine,
#                               the program in Wine's virtual desktop, the installer
#   scripts/windows.sh --deps   only the libraries (see below)
# Installs what is missing with apt-get first: Debian's MinGW-w64 cross compiler, Wine, NSIS.
#
# The libraries the program links (Qt's base modules, libjpeg-turbo, libexif) are built for
# Windows from Debian's own source packages (apt-get source; a deb-src entry for the suites
# apt already uses is added where there is none), once, into a cache outside the source tree:
# ZORVANKA_WINDOWS_CACHE, by default ~/.cache/zorvanka/windows. Each build goes into a folder
# named after the three source versions and the recipe (windows/build-deps.sh, the toolchain
# file, the patch), so a new version or a changed recipe builds them again; Qt takes 30 to 40
# minutes on 2 cores, and the script prints a line per stage while it builds.
set -euo pipefail
umask 022
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd -P)
. "$ZORVANKA_ROOT/scripts/deps.sh"
. "$ZORVANKA_ROOT/windows/build-deps.sh"

mode=${1:-}
case "$mode" in
  "" | --test | --deps) ;;
  *)
    echo "usage: scripts/windows.sh [--test | --deps]" >&2
    exit 2
    ;;
esac

zorvanka_install_deps "${ZORVANKA_WINDOWS_DEPS[@]}"
[ "$mode" = --test ] && zorvanka_install_deps "${ZORVANKA_WINDOWS_TEST_DEPS[@]}"

# --- The libraries, from Debian's sources, cached --------------------------------------------
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs deb-src entries: copies of the deb ones already there.
zorvanka_add_deb_src() {
  apt-get source --print-uris qt6-base >/dev/null 2>&1 && return 0
  zorvanka_stage "adding deb-src entries for the suites apt already uses"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in */zorvanka-deb-src.sources) continue ;; esac
    # Every stanza whose types include "deb", again with the type deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
  done | as_root tee /etc/apt/sources.list.d/zorvanka-deb-src.sources >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
      as_root tee /etc/apt/sources.list.d/zorvanka-deb-src.list >/dev/null
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# The version apt-get source would fetch for a source package.
source_version() {
  apt-get source --print-uris "$1" 2>/dev/null | awk '$2 ~ /\.dsc$/ { sub(/\.dsc$/, "", $2); print $2; exit }'
}

zorvanka_add_deb_src
cache=${ZORVANKA_WINDOWS_CACHE:-$HOME/.cache/zorvanka/windows}
recipe=$(cat "$ZORVANKA_ROOT/windows/build-deps.sh" "$ZORVANKA_ROOT/windows/mingw-w64.cmake" \
  "$ZORVANKA_ROOT/windows/qtbase-settings-off.patch" | sha256sum | cut -c1-12)
key="$(source_version qt6-base)+$(source_version libjpeg-turbo)+$(source_version libexif)+$recipe"
case "$key" in _* | *+_* | *++*) echo "apt-get source knows no version of qt6-base, libjpeg-turbo or libexif" >&2; exit 1 ;; esac
prefix="$cache/$key"
if [ ! -f "$prefix/.complete" ]; then
  zorvanka_stage "building the libraries for Windows into $prefix"
  work="$cache/work"
  rm -rf "$prefix" "$work"
  mkdir -p "$work/sources"
  zorvanka_stage "fetching Debian's sources of qt6-base, libjpeg-turbo and libexif"
  (cd "$work/sources" && zorvanka_logged "$work/fetch.log" apt-get source --download-only qt6-base libjpeg-turbo libexif)
  zorvanka_windows_deps "$work/sources" "$prefix" "$work" "$ZORVANKA_ROOT/windows/mingw-w64.cmake" "$ZORVANKA_ROOT"
  touch "$prefix/.complete"
  rm -rf "$work"
else
  zorvanka_stage "libraries for Windows from the cache: $prefix"
fi
[ "$mode" = --deps ] && exit 0
