# The libraries the Windows program links, built for 64-bit Windows from Debian's own sources:
# Qt's base modules (static, Release, only what the game and its tests use), libjpeg-turbo
# and libexif (static). Sourced by scripts/windows.sh, which names the cache folder after
# zorvanka_windows_recipe (below) and calls zorvanka_windows_deps with the folder the sources
# are fetched into, the install prefix, a folder for the build trees and logs, the toolchain
# file and the repository.

# What the game does not use is left out of Qt; the rest is as Qt builds it for Windows.
# Tablet events stay off because Debian's source leaves out the Wintab header the Windows
# plugin needs for them; OpenGL stays on because the Windows plugin does not build without it.
# Settings are off: the game keeps none, and so Qt's file dialog can keep none either. XPM
# pictures stay: Qt's drag and drop, by which a picture is dropped onto the game, needs them;
# and so do the dock widget, the command link button and the input dialog: the Windows style
# (the look of Windows' own controls) names them.
ZORVANKA_QT_FEATURES_OFF=(
  # modules
  sql network dbus printsupport concurrent xml
  # platform and fonts: Windows draws text itself, with GDI or DirectWrite (not through
  # Direct2D, whose platform plugin the game does not use)
  tabletevent freetype vulkan direct2d1_1 zstd tuiotouch sessionmanager systemtrayicon settings
  # documents, formats and models the game never makes
  pdf textodfwriter textmarkdownreader textmarkdownwriter cssparser style_stylesheet movie picture
  gif ico jpeg imageformat_ppm imageformat_xbm undocommand undostack undogroup
  gestures sharedmemory systemsemaphore jalalicalendar hijricalendar islamiccivilcalendar
  # widgets and dialogs no window of the game has
  effects datetimeedit textbrowser splashscreen lcdnumber fontcombobox toolbox mdiarea dial
  graphicsview graphicseffect syntaxhighlighter calendarwidget keysequenceedit colordialog
  fontdialog progressdialog errormessage wizard tablewidget columnview datawidgetmapper undoview
)
# Qt finds its own files next to the program rather than under the folder it was installed
# into, so that folder (the cache's, somewhere in the builder's home) is not written into it.
ZORVANKA_QT_FEATURES_ON=(relocatable)

# The recipe's fingerprint, which names the cache folder: the lists above, the steps of
# zorvanka_windows_deps as zorvanka_recipe_text reads them (what only reports progress,
# from scripts/stages.sh, does not count), the toolchain file and Qt's patch.
zorvanka_windows_recipe() {
  local root=$1
  {
    declare -p ZORVANKA_QT_FEATURES_OFF ZORVANKA_QT_FEATURES_ON
    zorvanka_recipe_text zorvanka_windows_deps
    cat "$root/windows/mingw-w64.cmake" "$root/windows/qtbase-settings-off.patch"
  } | sha256sum | cut -c1-12
}

# Builds the three libraries from the source packages in SOURCES into PREFIX, with their
# build trees and log in WORK. Every path of this machine that a compiler would write into
# the libraries (the build trees in assertions' file names, the prefix) is written under a
# fixed name instead, so that the program comes out the same whatever folder the cache is in.
zorvanka_windows_deps() {
  local sources=$1 prefix=$2 work=$3 toolchain=$4 root=$5
  local jobs
  jobs=$(nproc)
  mkdir -p "$work"
  local log="$work/build.log"
  : >"$log"
  local maps="-ffile-prefix-map=$work=/zorvanka-windows/work -ffile-prefix-map=$prefix=/zorvanka-windows/prefix"
  local cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
    -DCMAKE_C_FLAGS="$maps" -DCMAKE_CXX_FLAGS="$maps")

  zorvanka_stage "libjpeg-turbo: unpacking, configuring and building (about a minute)"
  rm -rf "$work/libjpeg-turbo" "$work/libjpeg-turbo-build"
  zorvanka_logged "$log" dpkg-source --no-check -x "$sources"/libjpeg-turbo_*.dsc "$work/libjpeg-turbo"
  zorvanka_logged "$log" cmake -S "$work/libjpeg-turbo" -B "$work/libjpeg-turbo-build" "${cmake_common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=ON \
    -DREQUIRE_SIMD=ON
  zorvanka_logged "$log" cmake --build "$work/libjpeg-turbo-build" -j "$jobs"
  zorvanka_logged "$log" cmake --install "$work/libjpeg-turbo-build"

  zorvanka_stage "libexif: unpacking, configuring and building (about a minute)"
  rm -rf "$work/libexif"
  zorvanka_logged "$log" dpkg-source --no-check -x "$sources"/libexif_*.dsc "$work/libexif"
  (
    cd "$work/libexif"
    zorvanka_logged "$log" autoreconf -fi
    zorvanka_logged "$log" ./configure --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared \
      --enable-static --disable-nls --disable-docs CC=x86_64-w64-mingw32-gcc-posix CFLAGS="-O2 $maps"
    zorvanka_logged "$log" make -j "$jobs" -C libexif
    zorvanka_logged "$log" make -C libexif install
    zorvanka_logged "$log" make install-pkgconfigDATA
  )

  zorvanka_stage "Qt: unpacking and configuring (about a minute)"
  rm -rf "$work/qtbase" "$work/qtbase-build"
  zorvanka_logged "$log" dpkg-source --no-check -x "$sources"/qt6-base_*.dsc "$work/qtbase"
  # Qt's resources carry their files' times: the date of the source package's last change,
  # not the moment it was unpacked, so that the libraries come out the same on every machine.
  local SOURCE_DATE_EPOCH
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qtbase/debian/changelog" -STimestamp)
  export SOURCE_DATE_EPOCH
  zorvanka_logged "$log" patch -d "$work/qtbase" -p1 -i "$root/windows/qtbase-settings-off.patch"
  local features=() feature
  for feature in "${ZORVANKA_QT_FEATURES_OFF[@]}"; do
    features+=("-DFEATURE_$feature=OFF")
  done
  for feature in "${ZORVANKA_QT_FEATURES_ON[@]}"; do
    features+=("-DFEATURE_$feature=ON")
  done
  zorvanka_logged "$log" cmake -S "$work/qtbase" -B "$work/qtbase-build" "${cmake_common[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    "${features[@]}"
  zorvanka_stage "Qt: building Core, Gui, Widgets, Test and the Windows plugin (25 to 40 minutes on 2 cores)"
  zorvanka_ninja_progress Qt "$log" -C "$work/qtbase-build" -j "$jobs"
  zorvanka_logged "$log" cmake --install "$work/qtbase-build"
  zorvanka_stage "dependencies built into $prefix"
}
