#!/usr/bin/env bash
# The libraries of the cross builds (scripts/windows.sh, scripts/web.sh), built from Debian's
# own source packages once and kept in a cache outside the source tree. Sourced after
# scripts/deps.sh and scripts/stages.sh.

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
  done | zorvanka_as_root tee /etc/apt/sources.list.d/zorvanka-deb-src.sources >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
      zorvanka_as_root tee /etc/apt/sources.list.d/zorvanka-deb-src.list >/dev/null
  fi
  zorvanka_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# The version apt-get source would fetch for a source package.
zorvanka_source_version() {
  apt-get source --print-uris "$1" 2>/dev/null | awk '$2 ~ /\.dsc$/ { sub(/\.dsc$/, "", $2); print $2; exit }'
}

# The libraries for one target, from the cache or built into it: qt6-base, libjpeg-turbo and
# libexif as Debian's sources give them, in a folder of CACHE named after their three
# versions and RECIPE (the fingerprint of how they are built), so that a new version or a
# changed recipe builds them again. A build that did not finish is started afresh. BUILD is
# called as BUILD SOURCES PREFIX WORK ARGS... Sets $prefix to the folder.
#   usage: zorvanka_cached_libraries WHAT CACHE RECIPE BUILD [ARGS...]
zorvanka_cached_libraries() {
  local what=$1 cache=$2 recipe=$3 build=$4
  shift 4
  zorvanka_add_deb_src
  local key
  key="$(zorvanka_source_version qt6-base)+$(zorvanka_source_version libjpeg-turbo)+$(zorvanka_source_version libexif)+$recipe"
  case "$key" in _* | *+_* | *++*) echo "apt-get source knows no version of qt6-base, libjpeg-turbo or libexif" >&2; return 1 ;; esac
  prefix="$cache/$key"
  if [ -f "$prefix/.complete" ]; then
    zorvanka_stage "libraries for $what from the cache: $prefix"
    return 0
  fi
  zorvanka_stage "building the libraries for $what into $prefix"
  local work="$cache/work"
  rm -rf "$prefix" "$work"
  mkdir -p "$work/sources"
  zorvanka_stage "fetching Debian's sources of qt6-base, libjpeg-turbo and libexif"
  (cd "$work/sources" && zorvanka_logged "$work/fetch.log" apt-get source --download-only qt6-base libjpeg-turbo libexif)
  "$build" "$work/sources" "$prefix" "$work" "$@"
  touch "$prefix/.complete"
  rm -rf "$work"
}

# A build folder of a cross build, made afresh where it was made with other libraries (the
# cache's folder, which changes with the recipe) or anything else STAMP names: CMake keeps the
# toolchain file and the Qt it found when the folder was first configured, whatever it is
# told later.
#   usage: zorvanka_build_folder FOLDER STAMP
zorvanka_build_folder() {
  local build=$1 stamp=$2
  if [ -d "$build" ] && [ "$(cat "$build/zorvanka-build-stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$build"
  fi
  mkdir -p "$build"
  echo "$stamp" >"$build/zorvanka-build-stamp"
}
