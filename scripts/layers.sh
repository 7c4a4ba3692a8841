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
#  - only a system's back-end files ask which system they are on or use its window system:
#    no Q_OS_ or other system macro, no X11 (xcb) and no <windows.h> in any other source
#    file. A back-end file names its system: its name holds X11, Win32, Unix or Linux
#    (in any letter case), or begins with Win or X and a capital (WinProbe, XOutside).
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT" || exit 2
status=0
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

# Every source file that is no back-end file, with each line that asks for a system.
system='^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(Q_OS_|_WIN32|_WIN64|__linux__|__unix__|__APPLE__|ZORVANKA_X11)|^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows\.h|xcb/|X11/)'
while IFS= read -r file; do
  name=$(basename "$file")
  shopt -s nocasematch
  case $name in
  *x11* | *win32* | *unix* | *linux*) shopt -u nocasematch; continue ;;
  esac
  shopt -u nocasematch
  [[ $name =~ ^(Win|X)[A-Z] ]] && continue
  grep -nE "$system" "$file" | while IFS=: read -r line text; do
    echo "layers: $file:$line asks for a system outside a back-end file: $(sed -E 's/^[[:space:]]+//' <<<"$text")"
  done
done < <(find . -path ./build\* -prune -o -path ./.git -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort) >"${TMPDIR:-/tmp}/layers.$$"
if [ -s "${TMPDIR:-/tmp}/layers.$$" ]; then
  cat "${TMPDIR:-/tmp}/layers.$$"
  status=1
fi
rm -f "${TMPDIR:-/tmp}/layers.$$"
exit $status
