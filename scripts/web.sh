#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, through Qt for WebAssembly and Debian's
# emscripten), and with --test tests it in Debian's Chromium and Firefox.
#   scripts/web.sh          the program into build-web/, then package/zorvanka-web.zip: the
#                           page, the loader, the .wasm, the icons, the web app manifest and
#                           the service worker
#   scripts/web.sh --serve  the same, then serves the page on 127.0.0.1 and prints its address
#   scripts/web.sh --test   the same, then the tests in the browsers
#   scripts/web.sh --deps   only the libraries (see below)
# Installs what is missing with apt-get first.
#
# The libraries the program links (Qt's base modules, libjpeg-turbo, libexif) are built for
# WebAssembly from Debian's own source packages, once, into a cache outside the source tree:
# ZORVANKA_WEB_CACHE, by default ~/.cache/zorvanka/web, in a folder named after the three
# source versions and the recipe (web/build-deps.sh), as for Windows. Qt takes 20 to 40
# minutes on 2 cores; the script prints a line per stage while it builds.
set -euo pipefail
umask 022
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd -P)
. "$ZORVANKA_ROOT/scripts/deps.sh"
. "$ZORVANKA_ROOT/scripts/stages.sh"
. "$ZORVANKA_ROOT/scripts/sources.sh"
. "$ZORVANKA_ROOT/web/build-deps.sh"
ZORVANKA_STAGE_NAME=web

mode=${1:-}
case "$mode" in
  "" | --serve | --test | --deps) ;;
  *)
    echo "usage: scripts/web.sh [--serve | --test | --deps]" >&2
    exit 2
    ;;
esac

zorvanka_install_deps "${ZORVANKA_WEB_DEPS[@]}"
[ "$mode" = --test ] && zorvanka_install_deps "${ZORVANKA_WEB_TEST_DEPS[@]}"

# --- The libraries, from Debian's sources, cached --------------------------------------------
cache=${ZORVANKA_WEB_CACHE:-$HOME/.cache/zorvanka/web}
zorvanka_cached_libraries WebAssembly "$cache" "$(zorvanka_web_recipe "$ZORVANKA_ROOT")" zorvanka_web_deps "$ZORVANKA_ROOT"
[ "$mode" = --deps ] && exit 0
