#!/usr/bin/env bash
# Checks that the code's layers point one way and that each platform keeps to its own files.
# Prints every breach and fails if there is one. Run from anywhere; $1 may name another
# source tree (a fixture).
#  - platform/ and common/ include nothing from game/ or forms/; common/ nothing from
#    platform/;
#  - the board's rules (game/rules/) include nothing but common/ and each other: they build
#    into a library of their own that links Qt Core alone, so no window can reach them;
#  - the includes between platform/ units never lead round in a circle (no unit reaches
#    itself through the units it includes);
#  - only a system's back-end files ask which system they are on or ask the system itself:
#    in every other source file, no #if on a system's macro (Q_OS_, _WIN32, __linux__,
#    __EMSCRIPTEN__...) and no system header (SYSTEM_HEADERS below: POSIX's, Linux's and
#    Windows' own, the window systems' X11, xcb and Wayland, the browser's emscripten). The
#    C++ standard library, Qt and the picture libraries are no system. A back-end file names
#    its back end (BACKENDS below): its name, before the extension, ends in one in any letter
#    case (FramesX11.cpp, TestSupportWin32.cpp, BitmapMemoryPlain.cpp), or begins with one,
#    or with one less its digits, and a capital (WinProbe.cpp, XOutside.h: tools that work
#    one system from outside).
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT" || exit 2
export LC_ALL=C # one order and one meaning of the patterns, whatever the caller's language
status=0

# The back ends, one word each; the build picks one file of each kind among them.
BACKENDS=(X11 Win32 Unix Linux Plain Web)
# The system macros a line may not test, and the system headers a file may not include,
# outside a back-end file (extended regular expressions; a header as written in <>).
SYSTEM_MACROS='Q_OS_|_WIN32|_WIN64|__CYGWIN__|__MINGW(32|64)__|__linux|__unix|__APPLE__|__MACH__|__FreeBSD__|__EMSCRIPTEN__|ZORVANKA_X11'
SYSTEM_HEADERS='(sys|linux|asm|arpa|netinet|net|mach|mach-o|X11|xcb|xkbcommon|emscripten)/[^>]*'
SYSTEM_HEADERS+='|(unistd|fcntl|poll|pthread|signal|dlfcn|termios|pwd|grp|dirent|spawn|sched|semaphore|syslog|netdb)\.h'
SYSTEM_HEADERS+='|(windows|windowsx|win[a-z0-9_]*|io|direct|process|shlobj|shellapi|shlwapi|objbase|dwmapi|psapi|tlhelp32|commctrl|ws2tcpip|versionhelpers)\.h'
SYSTEM_HEADERS+='|wayland-[^>]*|emscripten\.h'
breach() {
  echo "layers: $*"
  status=1
}

# Lines "unit included" for every quoted include of platform/, common/ and game/rules/ files.
edges=$(find platform common game/rules -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort |
  xargs -r grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  sed -E 's|^([a-z/]+/[A-Za-z0-9_]+)\.[a-z]+:.*"([^"]+)\.[a-z]+".*|\1 \2|' | sort -u)
while read -r unit used; do
  [ -n "$unit" ] || continue
  case $unit in
  game/rules/*)
    case $used in
    common/* | game/rules/*) ;;
    *) breach "$unit includes $used (the board's rules reach only common/ and each other)" ;;
    esac ;;
  *)
    case $used in
    game/* | forms/*) breach "$unit includes $used (platform/ and common/ stand below game/ and forms/)" ;;
    platform/*)
      case $unit in
      common/*) breach "$unit includes $used (common/ stands below platform/)" ;;
      esac ;;
    esac ;;
  esac
done <<<"$edges"
# tsort names the units of each circle it meets, one a line after its "loop" line; a unit
# that includes its own header is no circle.
circles=$(awk '$1 ~ /^platform\// && $2 ~ /^platform\//' <<<"$edges" | tsort 2>&1 >/dev/null |
  awk '/input contains a loop/ { if (units != "") print units; units = ""; next }
       { sub(/^tsort: /, ""); units = units == "" ? $0 : units ", " $0 }
       END { if (units != "") print units }')
while read -r units; do
  [ -n "$units" ] && breach "$units include each other round a circle"
done <<<"$circles"

# Whether a file is a back end's, by its name.
is_backend() {
  local name=${1##*/} word
  name=${name%.*}
  for word in "${BACKENDS[@]}"; do
    shopt -s nocasematch
    [[ $name == *"$word" ]] && { shopt -u nocasematch; return 0; }
    shopt -u nocasematch
    [[ $name =~ ^($word|${word%%[0-9]*})[A-Z] ]] && return 0
  done
  return 1
}

# The source files: those git knows of or would take (not what it ignores: the build folders,
# the package's), or in a tree without git (a fixture, an unpacked source archive) every one
# outside the build and package folders.
sources() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | sort -u
  else
    find . \( -path './build*' -o -path ./package -o -path ./.git \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) \
      -print | sed 's|^\./||' | sort
  fi
}

# Every source file that is no back-end file, with each line that asks for a system.
system="^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*($SYSTEM_MACROS)"
system+="|^[[:space:]]*#[[:space:]]*include[[:space:]]*<($SYSTEM_HEADERS)>"
found=$(while IFS= read -r file; do
  [ -f "$file" ] || continue
  is_backend "$file" && continue
  grep -niE "$system" "$file" | while IFS=: read -r line text; do
    echo "layers: $file:$line asks for a system outside a back-end file: $(sed -E 's/^[[:space:]]+//' <<<"$text")"
  done
done < <(sources))
if [ -n "$found" ]; then
  echo "$found"
  status=1
fi
exit $status
