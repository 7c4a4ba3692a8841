#!/usr/bin/env bash
# Checks that the code's layers point one way: platform/ and common/ include nothing from
# game/ or forms/, common/ includes nothing from platform/, and the includes between
# platform/ units never lead round in a circle (no unit reaches itself through the units
# it includes). Prints every breach and fails if there is one. Run from anywhere; $1 may
# name another source tree (a fixture).
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT" || exit 2
status=0
# Lines "unit included" for every quoted include of platform/ and common/ files.
edges=$(grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' platform/*.h platform/*.cpp common/*.h common/*.cpp 2>/dev/null |
  sed -E 's|^([a-z]+/[A-Za-z0-9_]+)\.[a-z]+:.*"([^"]+)\.[a-z]+".*|\1 \2|' | sort -u)
while read -r unit used; do
  [ -n "$unit" ] || continue
  case $used in
  game/* | forms/*) echo "layers: $unit includes $used (platform/ and common/ stand below game/ and forms/)"; status=1 ;;
  platform/*)
    case $unit in
    common/*) echo "layers: $unit includes $used (common/ stands below platform/)"; status=1 ;;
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
  [ -n "$units" ] || continue
  echo "layers: $units include each other round a circle"
  status=1
done <<<"$circles"
exit $status
