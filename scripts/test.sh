#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests headless.
#   scripts/test.sh             the Release build in build/
#   scripts/test.sh --sanitize  a build in build-asan/ with AddressSanitizer, UndefinedBehaviorSanitizer
#                               and leak checking; every test, the real-display ones included
set -euo pipefail
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZORVANKA_ROOT/scripts/deps.sh"
"$ZORVANKA_ROOT/scripts/layers.sh" # the includes point one way down
zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}" "${ZORVANKA_TEST_DEPS[@]}"

if [ "${1:-}" = "--sanitize" ]; then
  dir="$ZORVANKA_ROOT/build-asan"
  cmake -S "$ZORVANKA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANKA_SANITIZE=ON >/dev/null
  cmake --build "$dir" -j "$(nproc)"
  # Any error ends the test that made it; leaks are reported at exit and fail it too. The
  # suppressions name only libraries outside the program that keep memory until exit.
  export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$ZORVANKA_ROOT/tests/lsan.supp:print_suppressions=0
  cd "$dir"
  # Left out: the benchmarks measure speed, which means nothing under the sanitizer; the
  # package test builds and installs its own Release build, nothing of this one; and the
  # start-up test only starts the program forty times over to watch the window managers,
  # which the ordinary suite does.
  ctest --output-on-failure -j "$(nproc)" --timeout 1200 -E '^(bench_|x11_package$|x11_startup_)'
  exit
fi

zorvanka_build "$ZORVANKA_ROOT/build"
cd "$ZORVANKA_ROOT/build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
