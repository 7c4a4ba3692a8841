#!/usr/bin/env bash
# Builds in Release and prints the game benchmark's table for photo-like pictures of
# 6, 12, 24 and 48 megapixels (or the sizes given: scripts/bench.sh 6,12).
# Runs one size at a time; a 48-megapixel picture needs about 1.5 GB of memory.
set -euo pipefail
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZORVANKA_ROOT/scripts/deps.sh"
zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}" libjpeg-turbo-progs
BUILD="$ZORVANKA_ROOT/build-bench"
cmake -S "$ZORVANKA_ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target bench_game -j "$(nproc)" >/dev/null
# A 1920 x 1080 screen, as the offscreen platform gives it with the tests' settings.
# Qt's notes about the offscreen platform say nothing about the program: left out.
QT_QPA_PLATFORM="offscreen:configfile=$ZORVANKA_ROOT/tests/offscreen.json" \
  "$BUILD/bench/bench_game" --mp "${1:-6,12,24,48}" --repeat "${ZORVANKA_BENCH_REPEAT:-3}" \
  2> >(grep -v -e XDG_RUNTIME_DIR -e propagateSizeHints >&2)
