#!/usr/bin/env bash
# Builds the Debian package of the game (CPack's DEB generator) and checks it with lintian.
#   usage: scripts/package.sh [OUTDIR]    (default: ./package; the .deb is OUTDIR/zorvanka_*.deb)
# Installs what is missing first. The program is built on its own in OUTDIR/build, in
# Release with Debian's hardening flags, without the tests, benchmarks and fuzzers.
# Install the result with: sudo apt-get install ./package/zorvanka_*.deb
set -euo pipefail
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZORVANKA_ROOT/scripts/deps.sh"
zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}" "${ZORVANKA_PACKAGE_DEPS[@]}"

out=$(mkdir -p "${1:-package}" && cd "${1:-package}" && pwd)
build="$out/build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$ZORVANKA_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVANKA_DEVELOPER_TARGETS=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$out"/zorvanka_*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/zorvanka_*.deb)

# A distribution's checks: no lintian errors (warnings are listed, not fatal).
lintian --fail-on error "$deb" || {
  echo "lintian found errors in $deb" >&2
  exit 1
}
echo "$deb"
