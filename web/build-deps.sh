# The libraries the browser program links, built for WebAssembly from Debian's own sources
# with Debian's emscripten: Qt's base modules (static, Release, with asyncify, only what the
# game and its tests use), libjpeg-turbo and libexif (static). Sourced by scripts/web.sh,
# which names the cache folder after zorvanka_web_recipe (below) and calls zorvanka_web_deps
# with the folder the sources are fetched into, the install prefix, a folder for the build
# trees and the repository.

# What the game does not use is left out of Qt; the rest is as Qt builds it for the browser.
# OpenGL stays on: the browser plugin draws every window through WebGL. FreeType stays on:
# in the browser Qt draws text itself, with the fonts it carries. Settings are off: the game
# keeps none, and in the browser Qt would keep them in the page's storage. XPM pictures stay
# for Qt's drag and drop, and the dock widget, the command link button and the input dialog
# for the styles that name them.
ZORVANKA_WEB_QT_FEATURES_OFF=(
  # modules
  sql network dbus printsupport concurrent xml
  # platform: no Vulkan, sessions, tray icons, tablets or stored settings in a page
  vulkan zstd tuiotouch sessionmanager systemtrayicon settings tabletevent
  # documents, formats and models the game never makes
  pdf textodfwriter textmarkdownreader textmarkdownwriter cssparser style_stylesheet movie picture
  gif ico jpeg imageformat_ppm imageformat_xbm undocommand undostack undogroup
  gestures sharedmemory systemsemaphore jalalicalendar hijricalendar islamiccivilcalendar
  # widgets and dialogs no window of the game has
  effects datetimeedit textbrowser splashscreen lcdnumber fontcombobox toolbox mdiarea dial
  graphicsview graphicseffect syntaxhighlighter calendarwidget keysequenceedit colordialog
  fontdialog progressdialog errormessage wizard tablewidget columnview datawidgetmapper undoview
)
# Qt finds its own files beside the program rather than under the folder it was installed
# into, so that folder (the cache's, somewhere in the builder's home) is not written into it.
ZORVANKA_WEB_QT_FEATURES_ON=(relocatable)
# Asyncify: the game's modal dialogs and message boxes run nested event loops, which in the
# browser must hand control back to the page while they wait.
ZORVANKA_WEB_QT_DEVICE_OPTIONS=(QT_EMSCRIPTEN_ASYNCIFY=1)
# WebAssembly's SIMD instructions, with ZORVANKA_WEB_SIMD=1 (to measure them: scripts/web.sh
# --bench): Qt's SSE2 code, which emscripten turns into them (and Qt then builds the program
# with them too), and the libraries' C code vectorised by the compiler (libjpeg-turbo has no
# SIMD code of its own for WebAssembly). Off by default: a browser without them (Safari
# before 16.4) could not start the game at all.
ZORVANKA_WEB_SIMD_FLAGS=""
if [ "${ZORVANKA_WEB_SIMD:-0}" = 1 ]; then
  ZORVANKA_WEB_QT_FEATURES_ON+=(sse2)
  ZORVANKA_WEB_SIMD_FLAGS=-msimd128
fi
# Qt's patches for the browser, applied in this order (each says why).
ZORVANKA_WEB_QT_PATCHES=(queued-input wait-for-events suspended-loop interrupt activation key-modifiers)
# Debian's emscripten toolchain file.
ZORVANKA_EMSCRIPTEN_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# The recipe's fingerprint, which names the cache folder: the lists above, the steps of
# zorvanka_web_deps and of zorvanka_emsdk_layout as zorvanka_recipe_text reads them (what
# only reports progress does not count), Qt's patches, and the emscripten it is built with.
zorvanka_web_recipe() {
  local root=$1
  {
    declare -p ZORVANKA_WEB_QT_FEATURES_OFF ZORVANKA_WEB_QT_FEATURES_ON ZORVANKA_WEB_QT_DEVICE_OPTIONS \
      ZORVANKA_WEB_QT_PATCHES ZORVANKA_WEB_SIMD_FLAGS ZORVANKA_EMSCRIPTEN_TOOLCHAIN
    zorvanka_recipe_text zorvanka_web_deps
    zorvanka_recipe_text zorvanka_emsdk_layout
    local patch
    for patch in "${ZORVANKA_WEB_QT_PATCHES[@]}"; do cat "$root/web/qtbase-wasm-$patch.patch"; done
    dpkg-query -W -f='${Package} ${Version}\n' emscripten binaryen
  } | sha256sum | cut -c1-12
}

# Qt's CMake reads the emscripten version through the folder layout of emscripten's own SDK
# manager, named by EMSDK, which Debian's emscripten does not have. Makes that layout in the
# folder $1, pointing at Debian's emscripten.
zorvanka_emsdk_layout() {
  local emsdk=$1
  mkdir -p "$emsdk/upstream/emscripten"
  echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$emsdk/.emscripten"
  ln -sfn /usr/bin/emcc "$emsdk/upstream/emscripten/emcc"
  ln -sfn /usr/share/emscripten/cmake "$emsdk/upstream/emscripten/cmake"
}

# What every emscripten step needs in its environment: Debian's node modules for the
# optimiser's scripts (the machine's own node does not look there) and the SDK layout above.
zorvanka_emscripten_env() {
  export NODE_PATH=/usr/share/nodejs
  export EMSDK=$1
}

# Builds the three libraries from the source packages in SOURCES into PREFIX, with their
# build trees and log in WORK. Every path of this machine that a compiler would write into
# the libraries (the build trees, the prefix) is written under a fixed name instead, so that
# the program comes out the same whatever folder the cache is in. Qt is patched first (each
# patch, web/qtbase-wasm-*.patch, says why).
zorvanka_web_deps() {
  local sources=$1 prefix=$2 work=$3 root=$4
  local jobs
  jobs=$(nproc)
  mkdir -p "$work"
  local log="$work/build.log"
  : >"$log"
  zorvanka_emsdk_layout "$prefix/emsdk"
  zorvanka_emscripten_env "$prefix/emsdk"
  local maps="-ffile-prefix-map=$work=/zorvanka-web/work -ffile-prefix-map=$prefix=/zorvanka-web/prefix"
  local libraries="$maps${ZORVANKA_WEB_SIMD_FLAGS:+ $ZORVANKA_WEB_SIMD_FLAGS}"
  local cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$ZORVANKA_EMSCRIPTEN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
    -DCMAKE_C_FLAGS="$maps" -DCMAKE_CXX_FLAGS="$maps")

  zorvanka_stage "libjpeg-turbo: unpacking, configuring and building (about a minute)"
  rm -rf "$work/libjpeg-turbo" "$work/libjpeg-turbo-build"
  zorvanka_logged "$log" dpkg-source --no-check -x "$sources"/libjpeg-turbo_*.dsc "$work/libjpeg-turbo"
  # No SIMD: libjpeg-turbo has none for WebAssembly. CMake cannot read a type's size from
  # what emscripten compiles (it reads 7 for size_t), so the sizes are given: 32-bit WebAssembly.
  # The library goes into lib/, not the lib32/ it would choose for a 32-bit target.
  zorvanka_logged "$log" cmake -S "$work/libjpeg-turbo" -B "$work/libjpeg-turbo-build" "${cmake_common[@]}" \
    -DCMAKE_C_FLAGS="$libraries" \
    -DCMAKE_INSTALL_DEFAULT_LIBDIR=lib -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
    -DWITH_SIMD=OFF -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE
  zorvanka_logged "$log" cmake --build "$work/libjpeg-turbo-build" -j "$jobs"
  zorvanka_logged "$log" cmake --install "$work/libjpeg-turbo-build"

  zorvanka_stage "libexif: unpacking, configuring and building (about a minute)"
  rm -rf "$work/libexif"
  zorvanka_logged "$log" dpkg-source --no-check -x "$sources"/libexif_*.dsc "$work/libexif"
  (
    cd "$work/libexif"
    zorvanka_logged "$log" autoreconf -fi
    zorvanka_logged "$log" emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
      --disable-shared --enable-static --disable-nls --disable-docs CFLAGS="-O2 $libraries"
    zorvanka_logged "$log" emmake make -j "$jobs" -C libexif
    zorvanka_logged "$log" emmake make -C libexif install
    zorvanka_logged "$log" make install-pkgconfigDATA
  )

  zorvanka_stage "Qt: unpacking and configuring (10 to 20 minutes: each check links through emscripten)"
  rm -rf "$work/qtbase" "$work/qtbase-build"
  zorvanka_logged "$log" dpkg-source --no-check -x "$sources"/qt6-base_*.dsc "$work/qtbase"
  # Qt's resources carry their files' times: the date of the source package's last change,
  # not the moment it was unpacked, so that the libraries come out the same on every machine.
  local SOURCE_DATE_EPOCH
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qtbase/debian/changelog" -STimestamp)
  export SOURCE_DATE_EPOCH
  local patch
  for patch in "${ZORVANKA_WEB_QT_PATCHES[@]}"; do
    zorvanka_logged "$log" patch -d "$work/qtbase" -p1 -i "$root/web/qtbase-wasm-$patch.patch"
  done
  local features=() feature
  for feature in "${ZORVANKA_WEB_QT_FEATURES_OFF[@]}"; do
    features+=("-DFEATURE_$feature=OFF")
  done
  for feature in "${ZORVANKA_WEB_QT_FEATURES_ON[@]}"; do
    features+=("-DFEATURE_$feature=ON")
  done
  local device_options
  device_options=$(IFS=';' && echo "${ZORVANKA_WEB_QT_DEVICE_OPTIONS[*]}")
  zorvanka_logged "$log" cmake -S "$work/qtbase" -B "$work/qtbase-build" "${cmake_common[@]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix/qt" -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_QMAKE_DEVICE_OPTIONS="$device_options" "${features[@]}"
  zorvanka_stage "Qt: building Core, Gui, Widgets, OpenGL, Test and the browser plugin (20 to 40 minutes on 2 cores)"
  zorvanka_ninja_progress Qt "$log" -C "$work/qtbase-build" -j "$jobs"
  zorvanka_logged "$log" cmake --install "$work/qtbase-build"
  zorvanka_stage "dependencies built into $prefix"
}
