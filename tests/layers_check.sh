#!/usr/bin/env bash
# Runs scripts/layers.sh over small made-up trees: it must name every breach and pass a
# tree that has none.
set -u
layers="$(cd "$(dirname "$0")/.." && pwd)/scripts/layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform" "$tree/common"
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
expected='layers: common/E includes forms/FrmFo (platform/ and common/ stand below game/ and forms/)
layers: common/G includes platform/F (common/ stands below platform/)
layers: platform/C includes game/uVezerlo (platform/ and common/ stand below game/ and forms/)
layers: platform/A, platform/B include each other round a circle
layers: platform/H, platform/J, platform/K include each other round a circle'
found=$("$layers" "$tree")
status=$?
if [ "$found" != "$expected" ] || [ $status -ne 1 ]; then
  printf 'breaches not reported as expected (status %s):\n%s\n' "$status" "$found"
  exit 1
fi
rm "$tree/platform/C.cpp" "$tree/common/E.h" "$tree/platform/B.cpp" "$tree/common/G.h" "$tree/platform/K.cpp"
if ! found=$("$layers" "$tree"); then
  printf 'a clean tree was refused:\n%s\n' "$found"
  exit 1
fi
echo "layers.sh: breaches named, clean tree passed"
