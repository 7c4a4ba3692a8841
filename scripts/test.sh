#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests headless.
set -euo pipefail
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZORVANKA_ROOT/scripts/deps.sh"
"$ZORVANKA_ROOT/scripts/layers.sh" # the includes point one way down
zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}" "${ZORVANKA_TEST_DEPS[@]}"
zorvanka_build "$ZORVANKA_ROOT/build"
cd "$ZORVANKA_ROOT/build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
