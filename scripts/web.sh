#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, through Qt for WebAssembly and Debian's
# emscripten), and with --test tests it in Debian's Chromium and Firefox.
#   scripts/web.sh          the program into build-web/, then package/zorvanka-web.zip: the
#                           page, the loader, the .wasm, the icons, the web app manifest and
#                           the service worker
#   scripts/web.sh --serve  the same, then serves the page on 127.0.0.1 and prints its address
#   scripts/web.sh --test   the same, then the tests in the browsers
#   scripts/web.sh --bench  the same, then the benchmark: opening a 24-megapixel photo, the
#                           board and its first paint in the page (Chromium) against the
#                           desktop build, as ratios measured in the same run, and the page's
#                           peak memory with a 48-megapixel photo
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
  "" | --serve | --test | --bench | --deps) ;;
  *)
    echo "usage: scripts/web.sh [--serve | --test | --bench | --deps]" >&2
    exit 2
    ;;
esac

zorvanka_install_deps "${ZORVANKA_WEB_DEPS[@]}"
case "$mode" in --test | --bench) zorvanka_install_deps "${ZORVANKA_WEB_TEST_DEPS[@]}" ;; esac

# --- The libraries, from Debian's sources, cached --------------------------------------------
cache=${ZORVANKA_WEB_CACHE:-$HOME/.cache/zorvanka/web}
zorvanka_cached_libraries WebAssembly "$cache" "$(zorvanka_web_recipe "$ZORVANKA_ROOT")" zorvanka_web_deps "$ZORVANKA_ROOT"
[ "$mode" = --deps ] && exit 0

# --- The program -------------------------------------------------------------------------------
# Builds the program (and, with "developer", its tests) into $1 with the libraries of $prefix,
# through Qt's toolchain file for the browser, which hands on to Debian's emscripten. The
# folders are written into it under fixed names, so the program comes out the same from the
# same sources wherever it is built.
zorvanka_emscripten_env "$prefix/emsdk"
zorvanka_web_build() {
  local build=$1 developer=$2
  shift 2
  # What is left are settings for the build (-D...).
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    cmake -S "$ZORVANKA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$ZORVANKA_EMSCRIPTEN_TOOLCHAIN" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DZORVANKA_DEVELOPER_TARGETS="$developer" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$prefix=/zorvanka-web/prefix -ffile-prefix-map=$ZORVANKA_ROOT=. -ffile-prefix-map=$build=build" \
    "$@" >"$build.configure.log" 2>&1 || {
    cat "$build.configure.log" >&2
    return 1
  }
  rm -f "$build.configure.log"
  cmake --build "$build" -j "$(nproc)"
}

# Qt's resource compiler writes each file's time into the program, the date of the last
# commit instead (SOURCE_DATE_EPOCH): a build made under another date, as one made with other
# libraries, is started afresh.
zorvanka_source_date_epoch
build="$ZORVANKA_ROOT/build-web"
zorvanka_build_folder "$build" "$prefix $SOURCE_DATE_EPOCH"
developer=OFF
tools=()
if [ "$mode" = --test ] || [ "$mode" = --bench ]; then
  # The tests' tools of the build machine: the designed places, and what the desktop build
  # writes for a picture, which the page's downloads are compared with; the benchmark's
  # desktop build.
  zorvanka_stage "building the tests' tools for this machine into build/"
  zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}"
  zorvanka_build "$ZORVANKA_ROOT/build" places savetool bench_web >/dev/null
  developer=ON
  tools=(-DZORVANKA_PLACES_TOOL="$ZORVANKA_ROOT/build/tests/places"
    -DZORVANKA_DESKTOP_PROGRAM="$ZORVANKA_ROOT/build/tests/savetool")
fi
zorvanka_stage "building the program${tools:+ and its tests} into $build"
zorvanka_web_build "$build" "$developer" "${tools[@]}"

# --- The package -------------------------------------------------------------------------------
# The site: the page, the program, the manifest, the icons, and the service worker, which keeps
# exactly these files under a cache named after their contents (a new version of the game is
# a new cache). The zip holds them in a fixed order, every member dated SOURCE_DATE_EPOCH.
site_files=(index.html manifest.webmanifest zorvanka.js zorvanka.wasm icons/192.png icons/512.png)
zorvanka_web_package() {
  local site=$1 out=$2
  local version list
  version=$(cd "$site" && cat "${site_files[@]}" | sha256sum | cut -c1-12)
  list=$(printf "'./', " && printf "'%s', " "${site_files[@]}" | sed 's/, $//')
  sed -e "s|@ZORVANKA_CACHE@|zorvanka-$version|" -e "s|@ZORVANKA_FILES@|$list|" \
    "$ZORVANKA_ROOT/web/sw.js" >"$site/sw.js"
  local stage
  stage=$(mktemp -d)
  mkdir -p "$stage/zorvanka/icons" "$out"
  local file
  for file in "${site_files[@]}" sw.js; do
    cp "$site/$file" "$stage/zorvanka/$file"
  done
  chmod 0644 "$stage"/zorvanka/*.* "$stage"/zorvanka/icons/*
  chmod 0755 "$stage/zorvanka" "$stage/zorvanka/icons"
  find "$stage/zorvanka" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$out/zorvanka-web.zip"
  (cd "$stage" && TZ=UTC zip -X -D -q -9 "$out/zorvanka-web.zip" $(printf 'zorvanka/%s ' "${site_files[@]}" sw.js))
  rm -rf "$stage"
}
zorvanka_stage "packing the page into package/zorvanka-web.zip"
zorvanka_web_package "$build/site" "$ZORVANKA_ROOT/package"
ls -l "$ZORVANKA_ROOT/package/zorvanka-web.zip"

if [ "$mode" = --serve ]; then
  zorvanka_stage "serving the page; end with Ctrl+C"
  exec node "$ZORVANKA_ROOT/web/serve.mjs" "$build/site" "${ZORVANKA_WEB_PORT:-8080}"
fi
case "$mode" in --test | --bench) ;; *) exit 0 ;; esac
zorvanka_stage "installing puppeteer for the tests (npm)"
(cd "$ZORVANKA_ROOT/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 zorvanka_logged "$build/npm.log" \
  npm ci --no-audit --no-fund)

# --- The benchmark -----------------------------------------------------------------------------
# The same program (bench/bench_web.cpp) on this machine, headless at 1920 x 1080, and in a
# 1920 x 1080 page of Chromium, each step the best of three, and each against a plain memory
# copy of the decoded picture in its own run; then the page alone with a 48-megapixel photo,
# which must open, and the most memory the page's program took.
if [ "$mode" = --bench ]; then
  photos=$(mktemp -d)
  trap 'rm -rf "$photos"' EXIT
  zorvanka_stage "drawing a 24- and a 48-megapixel photo-like picture"
  convert -size 6000x4000 -seed 7 plasma:fractal -blur 0x1 -attenuate 0.3 +noise Gaussian -quality 90 "$photos/24.jpg"
  # The larger one from the first: ImageMagick's own limits stop a plasma of 48 megapixels.
  convert "$photos/24.jpg" -resize '8000x6000!' -attenuate 0.3 +noise Gaussian -quality 90 "$photos/48.jpg"
  zorvanka_stage "the desktop build"
  desktop=$(QT_QPA_PLATFORM=offscreen:configfile="$ZORVANKA_ROOT/tests/offscreen.json" \
    "$ZORVANKA_ROOT/build/bench/bench_web" --file "$photos/24.jpg" --repeat 3)
  echo "  $desktop"
  page_run() {
    node "$ZORVANKA_ROOT/tests/web/run_test.mjs" --browser chromium --size 1920x1080 --tests "$build/site/tests" \
      --file "photo.jpg=$1" bench_web --file /photo.jpg --repeat "$2" 2>&1
  }
  zorvanka_stage "the page (Chromium)"
  page=$(page_run "$photos/24.jpg" 3)
  grep -E '^(pixels|wasm memory)' <<<"$page" | sed 's/^/  /'
  zorvanka_stage "the page with the 48-megapixel photo"
  large=$(page_run "$photos/48.jpg" 1)
  grep -E '^(pixels|wasm memory)|bench_web:' <<<"$large" | sed 's/^/  /'
  awk -v d="$desktop" -v p="$(grep '^pixels' <<<"$page")" -v l="$(grep -E '^(pixels|wasm memory)' <<<"$large" | tr '\n' ' ')" '
    function field(line, name,   n, a, i) { n = split(line, a, " "); for (i = 1; i < n; ++i) if (a[i] == name) return a[i + 1]; return "" }
    BEGIN {
      if (field(p, "open") == "" || field(d, "open") == "") { print "the benchmark did not run"; exit 1 }
      printf "the page against the desktop build (1.00 = as fast; each step also against its own memory copy):\n"
      split("open build paint", steps, " ")
      for (i = 1; i <= 3; ++i) {
        s = steps[i]
        printf "  %-6s %6.2f x the desktop build   (page %.1f memory copies, desktop %.1f)\n", s,
          field(p, s) / field(d, s), field(p, s) / field(p, "memcpy"), field(d, s) / field(d, "memcpy")
      }
      if (field(l, "open") == "") { print "  the 48-megapixel photo did not open"; exit 1 }
      printf "  48 megapixels opened in the page; its peak memory %.0f MB\n", field(l, "memory:") / 1048576
    }'
  exit
fi

# --- The tests ---------------------------------------------------------------------------------
# The test programs, each in a page of its own, and the player's runs of the page, in
# Chromium and Firefox (tests/CMakeLists.txt lists them), with puppeteer from the npm registry;
# then the package once more from a copy of the sources in another folder: the same bytes.
zorvanka_stage "testing in Chromium and Firefox"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900
zorvanka_stage "building the package again from a copy of the sources elsewhere: the same bytes?"
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
zorvanka_build_again "$ZORVANKA_ROOT" "$again" package "$ZORVANKA_ROOT/package/zorvanka-web.zip" -- scripts/web.sh || {
  [ $? = 1 ] && echo "the two builds of the browser package differ" >&2
  exit 1
}
zorvanka_stage "the browser tests passed"
