#!/usr/bin/env bash
# Runs scripts/layers.sh over small made-up trees: it must name every breach and pass a
# tree that has none.
set -u
layers="$(cd "$(dirname "$0")/.." && pwd)/scripts/layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform/sub" "$tree/common" "$tree/game/rules" "$tree/tests"
printf '#include "platform/B.h"\n' >"$tree/platform/A.h"
printf '#include "platform/B.h"\n#include "platform/A.h"\n#include <QString>\n' >"$tree/platform/B.cpp"
printf '  #include "game/uVezerlo.h"\n' >"$tree/platform/C.cpp"
printf '#include "forms/FrmFo.h"\n#include "common/D.h"\n' >"$tree/common/E.h"
printf '#include "platform/A.h"\n#include "common/E.h"\n' >"$tree/platform/D.cpp"
printf '#include "platform/F.h"\n' >"$tree/common/G.h"
# Three units round a circle, none of them both ways.
printf '#include "platform/H.h"\n' >"$tree/platform/H.cpp"
printf '#include "platform/J.h"\n' >"$tree/platform/H.h"
printf '#include "platform/K.h"\n' >"$tree/platform/J.cpp"
printf '#include "platform/H.h"\n' >"$tree/platform/K.cpp"
# The rules reach only common/ and each other; only back-end files ask for a system.
printf '#include "common/D.h"\n#include "game/rules/M.h"\n' >"$tree/game/rules/L.cpp"
printf '#include "platform/sub/N.h"\n' >"$tree/game/rules/M.h"
printf '#ifdef Q_OS_WIN\n#endif\n' >"$tree/platform/sub/N.h"
printf '#include <windows.h>\n#ifdef Q_OS_WIN\n#endif\n' >"$tree/platform/sub/NWin32.cpp"
printf '#include <xcb/xcb.h>\n' >"$tree/tests/OutsideX11.cpp"
printf '  #  if defined(__linux__)\n#endif\n' >"$tree/tests/P.cpp"
# System headers: only in back-end files (a name that ends in its back end, in any letter
# case, or begins with it and a capital); the standard library, Qt and libjpeg are no system.
printf '#include <cstdio>\n#include <jpeglib.h>\n#include <QFile>\n#include <csignal>\n' >"$tree/platform/sub/R.cpp"
printf '# include <unistd.h>\n#include <sys/mman.h>\n' >"$tree/platform/sub/S.cpp"
printf '#include <unistd.h>\n#include <sys/mman.h>\n#include <fcntl.h>\n' >"$tree/platform/sub/SLinux.cpp"
printf '#include <emscripten/html5.h>\n#ifdef __EMSCRIPTEN__\n#endif\n' >"$tree/platform/sub/Sweb.cpp"
printf '#include <windows.h>\n' >"$tree/tests/WinTool.cpp"
printf '#include <sys/mount.h>\n#include <QTest>\n#include <pthread.h>\n' >"$tree/tests/Q.cpp"
printf '#include <X11/Xlib.h>\n' >"$tree/tests/tst_x11thing.cpp"
printf '#include <emscripten.h>\n' >"$tree/tests/WebPage.h"
printf '#include <winuser.h>\n' >"$tree/tests/Website.h"
expected='layers: common/E includes forms/FrmFo (platform/ and common/ stand below game/ and forms/)
layers: common/G includes platform/F (common/ stands below platform/)
layers: game/rules/M includes platform/sub/N (the board'"'"'s rules reach only common/ and each other)
layers: platform/C includes game/uVezerlo (platform/ and common/ stand below game/ and forms/)
layers: platform/A, platform/B include each other round a circle
layers: platform/H, platform/J, platform/K include each other round a circle
layers: platform/sub/N.h:1 asks for a system outside a back-end file: #ifdef Q_OS_WIN
layers: platform/sub/S.cpp:1 asks for a system outside a back-end file: # include <unistd.h>
layers: platform/sub/S.cpp:2 asks for a system outside a back-end file: #include <sys/mman.h>
layers: tests/P.cpp:1 asks for a system outside a back-end file: #  if defined(__linux__)
layers: tests/Q.cpp:1 asks for a system outside a back-end file: #include <sys/mount.h>
layers: tests/Q.cpp:3 asks for a system outside a back-end file: #include <pthread.h>
layers: tests/Website.h:1 asks for a system outside a back-end file: #include <winuser.h>
layers: tests/tst_x11thing.cpp:1 asks for a system outside a back-end file: #include <X11/Xlib.h>'
found=$("$layers" "$tree")
status=$?
if [ "$found" != "$expected" ] || [ $status -ne 1 ]; then
  printf 'breaches not reported as expected (status %s):\n%s\n' "$status" "$found"
  exit 1
fi
rm "$tree/platform/C.cpp" "$tree/common/E.h" "$tree/platform/B.cpp" "$tree/common/G.h" "$tree/platform/K.cpp" \
  "$tree/game/rules/M.h" "$tree/platform/sub/N.h" "$tree/tests/P.cpp" "$tree/platform/sub/S.cpp" "$tree/tests/Q.cpp" \
  "$tree/tests/tst_x11thing.cpp" "$tree/tests/Website.h"
if ! found=$("$layers" "$tree"); then
  printf 'a clean tree was refused:\n%s\n' "$found"
  exit 1
fi
echo "layers.sh: breaches named, clean tree passed"
