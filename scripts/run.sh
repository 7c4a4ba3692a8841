#!/usr/bin/env bash
# Installs what is missing, builds the game in Release (the program only: the tests,
# benchmarks and fuzzers wait for scripts/test.sh) and starts it.
set -euo pipefail
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZORVANKA_ROOT/scripts/deps.sh"
zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}"
zorvanka_build "$ZORVANKA_ROOT/build" zorvanka
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): run it on a desktop, or under a virtual one with: xvfb-run -s '-screen 0 1920x1080x24' $ZORVANKA_ROOT/build/zorvanka"
  exit 1
fi
exec "$ZORVANKA_ROOT/build/zorvanka"
