#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/fuzz_*.cpp) with clang in build-fuzz/ and runs each
# for a while, starting from its seed corpus. Inputs the run finds go to a scratch folder,
# so the committed seeds stay as they are. A target that does not build, and an input that
# crashes, leaks, hangs or meets undefined behaviour, fail the run; the input that did it
# is kept as build-fuzz/TARGET-crash-... (or -leak-, -timeout-) to replay with the target.
#   scripts/fuzz.sh [SECONDS]   each target that long (20 s if not given)
set -euo pipefail
ZORVANKA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZORVANKA_ROOT/scripts/deps.sh"
zorvanka_install_deps "${ZORVANKA_BUILD_DEPS[@]}" "${ZORVANKA_FUZZ_DEPS[@]}"
seconds=${1:-20}
dir=$ZORVANKA_ROOT/build-fuzz
targets=()
for source in "$ZORVANKA_ROOT"/fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake -S "$ZORVANKA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  mkdir "$found/$target"
  log=$found/$target.log
  # -timeout: one input taking 10 s is a hang; -rss_limit_mb: the decoders' cap keeps
  # every input far below 2 GB.
  status=0
  "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/$target-" "$found/$target" "$ZORVANKA_ROOT/fuzz/corpus/$target" >"$log" 2>&1 ||
    status=$?
  if [ $status -ne 0 ]; then
    tail -n 80 "$log" >&2
    echo "$target: failed (status $status)" >&2
    exit 1
  fi
  echo "$target: $(grep -E '^stat::number_of_executed_units' "$log" | grep -oE '[0-9]+$') inputs in $seconds s," \
    "$(find "$found/$target" -type f | wc -l) found on top of the seeds, peak $(grep -E '^stat::peak_rss_mb' "$log" |
    grep -oE '[0-9]+$') MB"
done
