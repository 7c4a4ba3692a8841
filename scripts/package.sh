#!/usr/bin/env bash
# Builds the Debian package of the game (CPack's DEB generator) and checks it with lintian.
#   usage: scripts/package.sh [OUTDIR]    (default: ./package; the .deb is OUTDIR/zorvanka_*.deb)
# Installs what is missing first. The program is built on its own in a new OUTDIR/build, in
# Release with Debian's flags (-O2, hardening), without the tests, benchmarks and fuzzers.
# Install the result with: sudo apt-get install ./package/zorvanka_*.deb
#
# The package comes out the same to the bit wherever and whenever it is built, under any umask,
# from the same sources:
# - every file in it, and every member of its archives, carries one time, SOURCE_DATE_EPOCH:
#   the one given, else the last commit's, else (a source tree without git) the date of
#   desktop/changelog; CPack stamps the archives with it and Qt's resource compiler the icons;
# - the source and build folders are written into the program (its debug information, before
#   stripping, and so its build-id) under fixed names, "." and "build", and moc's code names
#   headers by their paths under the sources (CMAKE_AUTOMOC_PATH_PREFIX);
# - the umask is 022 here whatever the caller's: directories and the program 0755, data 0644.
set -euo pipefail
umask 022
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd -P)
. "$ZORVANKA_ROOT/scripts/deps.sh"
zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}" "${ZORVANKA_PACKAGE_DEPS[@]}"

zorvanka_source_date_epoch

out=$(mkdir -p "${1:-package}" && cd "${1:-package}" && pwd -P)
# Made afresh each time: a package comes from a clean build, as a distribution builds it,
# never from objects an earlier configuration left.
build="$out/build"
rm -rf "$build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# ccache's base_dir would hand the compiler relative paths (from the build folder up to the
# sources, so as deep as the build folder lies), which the maps below cannot fix.
export CCACHE_BASEDIR=
# Debian's flags without its own path mapping, which maps the folder this script is started
# from; the maps below name the two folders the compiler sees. GCC tries the last map
# first, so the build folder wins where it lies inside the sources.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
maps="-ffile-prefix-map=$ZORVANKA_ROOT=. -ffile-prefix-map=$build=build"
# Release adds only -DNDEBUG to these, so Debian's -O2 stays.
cmake -S "$ZORVANKA_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVANKA_DEVELOPER_TARGETS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $maps" \
  -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$out"/zorvanka_*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/zorvanka_*.deb)

# A distribution's checks: no lintian errors or warnings (the package needs no overrides).
lintian --fail-on error,warning "$deb" || {
  echo "lintian found errors or warnings in $deb" >&2
  exit 1
}
echo "$deb"
