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
# named after the three source versions and the recipe (what windows/build-deps.sh does and
# leaves out of Qt, the toolchain file, the patch), so a new version or a changed recipe
# builds them again; Qt takes 30 to 40
# minutes on 2 cores, and the script prints a line per stage while it builds.
set -euo pipefail
umask 022
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd -P)
. "$ZORVANKA_ROOT/scripts/deps.sh"
. "$ZORVANKA_ROOT/scripts/stages.sh"
. "$ZORVANKA_ROOT/scripts/sources.sh"
. "$ZORVANKA_ROOT/windows/build-deps.sh"
ZORVANKA_STAGE_NAME=windows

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
cache=${ZORVANKA_WINDOWS_CACHE:-$HOME/.cache/zorvanka/windows}
zorvanka_cached_libraries Windows "$cache" "$(zorvanka_windows_recipe "$ZORVANKA_ROOT")" zorvanka_windows_deps \
  "$ZORVANKA_ROOT/windows/mingw-w64.cmake" "$ZORVANKA_ROOT"
[ "$mode" = --deps ] && exit 0

# --- The program -------------------------------------------------------------------------------
# Builds the program (and, with "developer", its tests) into $1 with the libraries of $prefix.
# Every file the build writes carries SOURCE_DATE_EPOCH's time where it carries one (the
# linker's PE timestamp, the resource compiler's), and the folders are written into it under
# fixed names (the libraries' as the libraries themselves name it, where Qt's headers expand a
# file name), so the program comes out the same from the same sources wherever it is built.
zorvanka_windows_build() {
  local build=$1 developer=$2
  shift 2
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    cmake -S "$ZORVANKA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ZORVANKA_ROOT/windows/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DZORVANKA_DEVELOPER_TARGETS="$developer" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$prefix=/zorvanka-windows/prefix -ffile-prefix-map=$ZORVANKA_ROOT=. -ffile-prefix-map=$build=build" \
    "${launcher[@]}" >"$build.configure.log" 2>&1 || {
    cat "$build.configure.log" >&2
    return 1
  }
  rm -f "$build.configure.log"
  cmake --build "$build" -j "$(nproc)" "$@"
}

zorvanka_source_date_epoch
# ccache's base_dir would hand the compiler relative paths, which the maps above cannot fix.
export CCACHE_BASEDIR=

build="$ZORVANKA_ROOT/build-win"
# Whatever carries the sources' date (the program's PE timestamp, the resources' file times)
# is made when its inputs change, not when the date does: a build made under another date, as
# one made with other libraries, is started afresh.
zorvanka_build_folder "$build" "$prefix $SOURCE_DATE_EPOCH"
zorvanka_stage "building the program and its tests into $build"
developer=OFF
[ "$mode" = --test ] && developer=ON
zorvanka_windows_build "$build" "$developer"

# --- The packages ------------------------------------------------------------------------------
# The installer and the zip from one program file, its licence and its read-me (Windows line
# ends), every file and member dated SOURCE_DATE_EPOCH, the zip's members in a fixed order.
version=$(sed -n 's/^project(zorvanka VERSION \([0-9.]*\).*/\1/p' "$ZORVANKA_ROOT/CMakeLists.txt")
zorvanka_windows_package() {
  local program=$1 icon=$2 out=$3
  local stage
  stage=$(mktemp -d)
  mkdir -p "$stage/Zorvanka" "$out"
  cp "$program" "$stage/Zorvanka/zorvanka.exe"
  sed 's/$/\r/' "$ZORVANKA_ROOT/LICENSE" >"$stage/Zorvanka/LICENSE.txt"
  sed 's/$/\r/' "$ZORVANKA_ROOT/windows/OLVASSEL.txt" >"$stage/Zorvanka/OLVASSEL.txt"
  chmod 0644 "$stage"/Zorvanka/*.txt
  chmod 0755 "$stage/Zorvanka/zorvanka.exe" "$stage/Zorvanka"
  touch -d "@$SOURCE_DATE_EPOCH" "$stage/Zorvanka"/* "$stage/Zorvanka"
  local setup="$out/zorvanka-$version-setup.exe" zip="$out/zorvanka-$version-windows-x64.zip"
  rm -f "$setup" "$zip"
  makensis -V2 -DVERSION="$version" -DSTAGE="$stage/Zorvanka" -DICON="$icon" -DOUTFILE="$setup" \
    "$ZORVANKA_ROOT/windows/zorvanka.nsi"
  (cd "$stage" && TZ=UTC zip -X -D -q -9 "$zip" Zorvanka/zorvanka.exe Zorvanka/OLVASSEL.txt Zorvanka/LICENSE.txt)
  rm -rf "$stage"
}
zorvanka_stage "packing the installer and the zip into package/"
zorvanka_windows_package "$build/zorvanka.exe" "$build/windows/zorvanka.ico" "$ZORVANKA_ROOT/package"
ls -l "$ZORVANKA_ROOT/package/zorvanka-$version-setup.exe" "$ZORVANKA_ROOT/package/zorvanka-$version-windows-x64.zip"
[ "$mode" = --test ] || exit 0

# --- The tests ---------------------------------------------------------------------------------
# No folder of this machine in the packages; then the test programs and the program itself
# under Wine, each run in a Windows desktop of its own (tests/with_wine.sh); then the
# installer, installed and removed again silently.
zorvanka_stage "looking for this machine's folders in the program and the packages"
bash "$ZORVANKA_ROOT/tests/windows_paths.sh" "$build/zorvanka.exe" \
  "$ZORVANKA_ROOT/package/zorvanka-$version-setup.exe" "$ZORVANKA_ROOT/package/zorvanka-$version-windows-x64.zip" -- \
  "the libraries' cache=$cache" "the sources=$ZORVANKA_ROOT" "the build folder=$build" "the home folder=$HOME"
zorvanka_stage "testing under Wine: the test programs, the program in Wine's virtual desktop"
# The libjpeg-turbo tools built for Windows with the library are the tests' reference for
# JPEG files, on the Windows PATH (Wine adds WINEPATH to it).
WINEPATH="Z:$(tr / '\\' <<<"$prefix/bin")" \
  bash "$ZORVANKA_ROOT/tests/with_wine.sh" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
zorvanka_stage "testing the installer under Wine"
bash "$ZORVANKA_ROOT/tests/with_wine.sh" bash "$ZORVANKA_ROOT/tests/wine_installer.sh" \
  "$ZORVANKA_ROOT/package/zorvanka-$version-setup.exe" "$build/tests/WinProbe.exe"

# The packages once more, from a copy of the sources in another folder, later, under another
# umask and without ccache: the same bytes.
zorvanka_stage "building the packages again from a copy of the sources elsewhere: the same bytes?"
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
zorvanka_build_again "$ZORVANKA_ROOT" "$again" package "$ZORVANKA_ROOT/package/zorvanka-$version-setup.exe" \
  "$ZORVANKA_ROOT/package/zorvanka-$version-windows-x64.zip" -- scripts/windows.sh || {
  [ $? = 1 ] && echo "the two builds of the Windows packages differ" >&2
  exit 1
}
zorvanka_stage "the Windows tests passed"
