#!/usr/bin/env bash
# What the scripts share: the lists of Debian packages that building, running, testing,
# packing and the cross builds need, installed by zorvanka_install_deps (which skips those
# already there), and the steps of a build, of dating one and of building again to compare.
# Sourced by every script that builds: scripts/run.sh, test.sh, fuzz.sh, bench.sh,
# package.sh, windows.sh and web.sh (before scripts/sources.sh), and tests/x11_package.sh.
zorvanka_install_deps() {
  local missing=() p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  zorvanka_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  zorvanka_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs a command as root: as it is when root already, else through sudo.
zorvanka_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "This needs root ($*), and neither root nor sudo is available." >&2
    return 1
  fi
}

# What the program needs to build and run.
ZORVANKA_BUILD_DEPS=(cmake make g++ pkgconf qt6-base-dev libjpeg62-turbo-dev libexif-dev
  libxcb1-dev qt6-translations-l10n fonts-dejavu-core)
# What packing the .deb needs besides (dpkg-shlibdeps finds the library dependencies) and
# the checks a distribution would run on it.
ZORVANKA_PACKAGE_DEPS=(dpkg-dev file lintian desktop-file-utils appstream)
# What the tests and benchmarks need besides: a private X server (xrandr splits it into
# monitors) with the desktops players use: the window managers openbox, metacity, KDE
# Plasma's KWin with its Breeze frames, i3, fluxbox, Window Maker, pekwm, and the Wayland sessions of GNOME (mutter) and
# KDE Plasma (kwin_wayland) with XWayland and Qt's Wayland plugin (the window managers and
# compositors run on a D-Bus session bus of their own); the libjpeg-turbo command-line
# tools as a speed reference, rsvg-convert for the icon check, and what the package test
# needs (gtk-launch starts the installed game from its desktop entry, as a desktop's
# launcher would; diffoscope shows where two builds of the package differ; wmctrl asks the
# window manager to close a window, as a panel does).
ZORVANKA_DESKTOP_DEPS=(xvfb xauth x11-xserver-utils openbox metacity kwin-x11 kwin-style-breeze i3-wm fluxbox wmaker
  pekwm mutter kwin-wayland xwayland qt6-wayland dbus-daemon)
ZORVANKA_TEST_DEPS=("${ZORVANKA_DESKTOP_DEPS[@]}" xdotool wmctrl x11-utils imagemagick libjpeg-turbo-progs
  librsvg2-bin libgtk-3-bin diffoscope-minimal "${ZORVANKA_PACKAGE_DEPS[@]}")

# What the libFuzzer build needs besides: clang and its sanitizer and fuzzer runtimes
# (only recommended by clang, so named here).
ZORVANKA_FUZZ_DEPS=(clang libclang-rt-14-dev)

# Configures and builds into $1 (Release): everything, or only the targets named after it.
zorvanka_build() {
  local dir=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S "$ZORVANKA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

# What the Windows build needs (scripts/windows.sh): Debian's MinGW-w64 cross compiler with
# posix threads, nasm for libjpeg-turbo's SIMD code, icoutils for the program's icon, what unpacks and builds Debian's source
# packages of the libraries (Qt's build runs the host's moc, rcc and uic), NSIS for the
# installer and zip for the portable archive. The tests run the Windows programs under Wine,
# on a private X display, and look into the program and the packages: xmllint reads its
# manifest, 7z unpacks the installer, unzip the zip.
ZORVANKA_WINDOWS_DEPS=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools nasm cmake
  ninja-build dpkg-dev patch autoconf automake libtool autopoint gettext pkgconf qt6-base-dev
  qt6-base-dev-tools qt6-translations-l10n icoutils nsis zip)
ZORVANKA_WINDOWS_TEST_DEPS=(wine wine64 fonts-wine xvfb xauth xdotool x11-utils imagemagick unzip
  libxml2-utils p7zip-full)

# The time every file of a package carries, for builds that come out the same wherever and
# whenever they are made: SOURCE_DATE_EPOCH as given, else the last commit's time, else (a
# source tree without git) the date of desktop/changelog. Exported.
zorvanka_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if [ "$(git -C "$ZORVANKA_ROOT" rev-parse --show-toplevel 2>/dev/null)" = "$ZORVANKA_ROOT" ]; then
      SOURCE_DATE_EPOCH=$(git -C "$ZORVANKA_ROOT" log -1 --format=%ct)
    else
      SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$ZORVANKA_ROOT/desktop/changelog" -STimestamp)
    fi
  fi
  export SOURCE_DATE_EPOCH
}

# Copies the sources from $1 into the folder $2, for a second build elsewhere: what the
# working tree holds (committed or not, less what git ignores) and the git metadata that
# dates the packages; a source tree without git, all but the build and package folders.
zorvanka_copy_sources() {
  local from=$1 to=$2
  mkdir -p "$to"
  if [ "$(git -C "$from" rev-parse --show-toplevel 2>/dev/null)" = "$from" ]; then
    { git -C "$from" ls-files -z --cached --others --exclude-standard && printf '.git\0'; } |
      tar -C "$from" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$to" -xf -
  else
    tar -C "$from" --exclude='./build*' --exclude=./package -cf - . | tar -C "$to" -xf -
  fi
}

# Builds the packages a second time and compares them with the first build's, for packages
# that must come out the same wherever, whenever and by whomever they are built: the sources
# FROM copied (zorvanka_copy_sources) into AGAIN/another/folder/zorvanka and built there, after
# the first build, under umask 077 and without ccache, by COMMAND run in the copy (a script of
# the sources by its path in them, with its arguments), its output in AGAIN/log, shown where
# it fails. Then each FILE of the first build against the file of the same name in the second
# build's OUTPUT folder (absolute, or under the copy): both sha256 sums, and where they differ,
# diffoscope's view of the difference (where it is installed) and status 1.
#   usage: zorvanka_build_again FROM AGAIN OUTPUT FILE... -- COMMAND [ARGS...]
zorvanka_build_again() {
  local from=$1 again=$2 output=$3
  shift 3
  local files=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    files+=("$1")
    shift
  done
  shift
  local copy="$again/another/folder/zorvanka"
  case "$output" in /*) ;; *) output="$copy/$output" ;; esac
  mkdir -p "$again"
  (
    umask 077
    zorvanka_copy_sources "$from" "$copy" && cd "$copy" && CCACHE_DISABLE=1 "$@"
  ) >"$again/log" 2>&1 || {
    cat "$again/log" >&2
    echo "the second build ($*, in $copy) failed" >&2
    return 2
  }
  local status=0 file one two
  for file in "${files[@]}"; do
    one=$(sha256sum <"$file" | cut -d' ' -f1)
    two=$(sha256sum <"$output/$(basename "$file")" | cut -d' ' -f1) || two="(missing)"
    echo "$(basename "$file"): sha256 $one from the first build, $two from the second"
    if [ "$one" != "$two" ]; then
      status=1
      command -v diffoscope >/dev/null &&
        timeout 600 diffoscope --text - "$file" "$output/$(basename "$file")" | head -n 200
    fi
  done
  return $status
}

# What the browser build needs (scripts/web.sh): Debian's emscripten (with its LLVM and
# binaryen, and node for its scripts), what unpacks and builds Debian's source packages of
# the libraries (Qt's build runs the host's moc, rcc and uic), rsvg-convert for the page's
# icons and zip for the package.
ZORVANKA_WEB_DEPS=(emscripten binaryen nodejs cmake ninja-build dpkg-dev autoconf automake libtool
  autopoint gettext pkgconf qt6-base-dev qt6-base-dev-tools qt6-translations-l10n librsvg2-bin zip)
# The tests run the program in Debian's Chromium (headless) and Firefox (with a window on a
# private X display), driven through npm's puppeteer-core (npm comes with node), and read
# the driver's answers with jq and curl.
ZORVANKA_WEB_TEST_DEPS=(chromium firefox-esr nodejs xvfb xauth x11-utils imagemagick jq curl iproute2)
