#!/usr/bin/env bash
# Makes the icon's PNGs (desktop/icons/NxN/hu.zorvanka.Zorvanka.png) from their sources with
# rsvg-convert (Debian's librsvg2-bin), or with --check, checks that each PNG in the
# repository is still what its source makes. A size folder with its own SVG (a drawing for
# that pixel grid) is made from it; the others from the scalable icon.
#   usage: scripts/icons.sh [--check]
set -euo pipefail
icons="$(cd "$(dirname "$0")/.." && pwd)/desktop/icons"
name=hu.zorvanka.Zorvanka
check=no
[ "${1:-}" = --check ] && check=yes
for tool in rsvg-convert compare identify; do
  command -v "$tool" >/dev/null || { echo "$tool missing (librsvg2-bin, imagemagick)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for dir in "$icons"/*x*/; do
  size=$(basename "$dir")
  n=${size%x*}
  source="$icons/$name.svg"
  [ -f "$dir$name.svg" ] && source="$dir$name.svg"
  png="$dir$name.png"
  if [ $check = no ]; then
    rsvg-convert -w "$n" -h "$n" "$source" -o "$png"
    echo "${png#"$icons"/} from ${source#"$icons"/}"
    continue
  fi
  if [ ! -f "$png" ]; then
    echo "icons: $size has no PNG" >&2
    status=1
    continue
  fi
  got=$(identify -format '%wx%h' "$png")
  if [ "$got" != "$size" ]; then
    echo "icons: $size/$name.png is $got" >&2
    status=1
    continue
  fi
  rsvg-convert -w "$n" -h "$n" "$source" -o "$work/$n.png"
  # Pixels, not bytes: another version of librsvg or libpng may shade an edge a little
  # differently or pack the same pixels otherwise, which is no change to the icon.
  differing=$(compare -metric AE -fuzz 3% "$png" "$work/$n.png" null: 2>&1) || true
  if [ "$differing" != 0 ]; then
    echo "icons: $size/$name.png differs from ${source#"$icons"/} in $differing pixels; run scripts/icons.sh" >&2
    status=1
  fi
done
[ $check = yes ] && [ $status = 0 ] && echo "icons: every PNG matches its source"
exit $status
