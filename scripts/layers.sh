#!/usr/bin/env bash
# Checks that the code's layers point one way: platform/ and common/ include nothing from
# game/ or forms/, and no two platform/ units include each other. Prints every breach and
# fails if there is one. Run from anywhere; $1 may name another source tree (a fixture).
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
    if [ "$unit" \< "$used" ] && [ "$unit" != "$used" ] && grep -qx "$used $unit" <<<"$edges"; then
      echo "layers: $unit and $used include each other"; status=1
    fi ;;
  esac
done <<<"$edges"
exit $status
