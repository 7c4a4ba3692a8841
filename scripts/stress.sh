#!/usr/bin/env bash
# The tests on a real display on a busy machine, as on a developer's laptop during a build:
# every test with the ctest label x11 run again and again, two at a time (as scripts/test.sh
# and CI run them), while a compile of the program's own sources keeps every core busy; then,
# for each test, its runs, passes, failures and times, and the time of each round. A proof
# that the real-display tests hold under load, not a test: nothing in the suite runs it.
#   usage: scripts/stress.sh [--runs N] [--jobs J] [--idle] [--nice] [--tests REGEX]
#                            [--exclude REGEX] [BUILD]
#   --runs N         rounds, each every chosen test once (5 when not given)
#   --jobs J         tests at a time (2)
#   --idle           no compile beside: the same rounds on a machine otherwise idle
#   --nice           the compile at the lowest priority (by default it competes with the
#                    tests, as a developer's build does)
#   --tests REGEX    only the x11 tests whose names match
#   --exclude REGEX  leave out the x11 tests whose names match (x11_package when not given:
#                    it builds the package twice over, a compile of its own)
# BUILD is a built build folder (build/ when not given). The compile builds the program from
# scratch in a folder of its own, over and over, without ccache. Each round's ctest output
# goes to BUILD/stress/round-N.log. Everything the script starts ends with it, however it
# ends; each test owns its display (scripts/xdisplay.sh).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
jobs=2
idle=""
nice=""
tests=""
exclude=x11_package
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --idle) idle=1; shift ;;
    --nice) nice=1; shift ;;
    --tests) tests=$2; shift 2 ;;
    --exclude) exclude=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) && [ -f "$build/CTestTestfile.cmake" ] ||
  { echo "no built build folder at ${1:-$root/build} (scripts/test.sh, or cmake and cmake --build)" >&2; exit 2; }
logs=$build/stress
rm -rf "$logs"
mkdir -p "$logs"
selection=(-L x11)
[ -n "$tests" ] && selection+=(-R "$tests")
[ -n "$exclude" ] && selection+=(-E "$exclude")

# The compile beside the tests and each round's ctest: each a process group of its own,
# ended with the script (a test's runner ends, and the kernel ends what is left of its run).
load=""
round_tests=""
scratch=""
stop_all() {
  local group i
  for group in $round_tests $load; do
    kill -TERM -- "-$group" 2>/dev/null
    # A test's runner ends once its program has; what does not end within 20 s is killed
    # (the runner's namespaces with it).
    for ((i = 0; i < 200; i++)); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null
    wait "$group" 2>/dev/null
  done
  round_tests=""
  load=""
  [ -n "$scratch" ] && rm -rf "$scratch"
  scratch=""
}
trap stop_all EXIT
trap 'exit 143' TERM INT HUP
if [ -z "$idle" ]; then
  scratch=$(mktemp -d)
  setsid env CCACHE_DISABLE=1 ${nice:+nice -n 19} bash -c '
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null || exit 1
    while :; do
      start=$SECONDS
      cmake --build "$2" -j "$3" --target zorvanka >/dev/null && echo $((SECONDS - start)) >>"$4"
      cmake --build "$2" --target clean >/dev/null
    done' compile "$root" "$scratch" "$(nproc)" "$logs/builds" </dev/null &>"$logs/compile.log" &
  load=$!
  # The compile has begun once its first object is being made.
  for ((i = 0; i < 600; i++)); do
    [ -n "$(find "$scratch" -name '*.o' -print -quit 2>/dev/null)" ] || ! kill -0 "$load" 2>/dev/null && break
    sleep 0.1
  done
  kill -0 "$load" 2>/dev/null || { echo "the compile beside the tests did not start" >&2; exit 1; }
fi

echo "$(ctest --test-dir "$build" -N "${selection[@]}" | grep -c ' Test *#') tests, $runs rounds, $jobs at a time, $(
  [ -n "$idle" ] && echo "nothing beside" || echo "a compile on $(nproc) cores beside${nice:+ (niced)}")"
start=$SECONDS
for ((round = 1; round <= runs; round++)); do
  round_start=$SECONDS
  setsid ctest --test-dir "$build" "${selection[@]}" -j "$jobs" --timeout 600 --output-on-failure \
    >"$logs/round-$round.log" 2>&1 </dev/null &
  round_tests=$!
  wait "$round_tests"
  round_tests=""
  # One line a test: round, name, passed/failed/skipped, seconds.
  sed -n 's/^.*Test *#[0-9]*: //p' "$logs/round-$round.log" | awk -v round="$round" '{
    status = $0 ~ /Passed/ ? "passed" : $0 ~ /Skipped|Not Run/ ? "skipped" : "failed"
    seconds = $0; sub(/ sec.*/, "", seconds); sub(/.* /, "", seconds)
    print round, $1, status, seconds
  }' >>"$logs/results"
  echo "round $round: $(awk -v r="$round" '$1 == r { n[$3]++ } END { printf "%d passed, %d failed, %d skipped", n["passed"], n["failed"], n["skipped"] }' "$logs/results") in $((SECONDS - round_start)) s"
done

echo
printf "%-34s %5s %7s %7s %8s %8s\n" test runs passed failed "mean s" "max s"
awk '{ runs[$2]++; n[$2, $3]++; sum[$2] += $4; if ($4 > max[$2]) max[$2] = $4 }
  END {
    for (t in runs)
      printf "%-34s %5d %7d %7d %8.1f %8.1f%s\n", t, runs[t], n[t, "passed"], n[t, "failed"], sum[t] / runs[t], max[t],
        n[t, "skipped"] ? "  (" n[t, "skipped"] " skipped)" : ""
  }' "$logs/results" | sort
echo "in all $((SECONDS - start)) s; the rounds' output in $logs"
[ -s "$logs/builds" ] &&
  echo "beside them: $(wc -l <"$logs/builds") whole builds of the program from scratch, $(awk '{ s += $1 } END { printf "%.0f", s / NR }' "$logs/builds") s each on average"
! grep -q ' failed ' "$logs/results"
