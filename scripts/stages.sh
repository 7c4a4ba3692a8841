# How the long scripts report: a line for each stage, the output of the commands in a log that
# is shown only when one of them fails, and Ninja's progress a line every tenth of the way.
# Sourced; nothing here changes what is built, and so nothing here counts in a recipe's
# fingerprint (zorvanka_recipe_text).

# Prints one line for a stage, with the time.
zorvanka_stage() { printf '[%s %s] %s\n' "${ZORVANKA_STAGE_NAME:-zorvanka}" "$(date +%H:%M:%S)" "$*"; }

# Runs a command with its output in LOG; on failure shows the end of the log.
zorvanka_logged() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "failed: $* (the end of $log follows)" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

# Runs ninja with the arguments after WHAT and LOG, its output in LOG, and prints a line
# every tenth of the way: "WHAT: N of M compiled".
zorvanka_ninja_progress() {
  local what=$1 log=$2
  shift 2
  NINJA_STATUS='@@ %f %t @@ ' ninja "$@" 2>&1 | tee -a "$log" | awk -v what="$what" -v name="${ZORVANKA_STAGE_NAME:-zorvanka}" '
    /^@@ / { done = $2; total = $3; step = int(done * 10 / total);
             if (step > shown) { shown = step; cmd = "date +%H:%M:%S"; cmd | getline now; close(cmd);
               printf "[%s %s] %s: %d of %d compiled\n", name, now, what, done, total; fflush() } }'
  local status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "failed: ninja $* (the end of $log follows)" >&2
    tail -n 40 "$log" >&2
  fi
  return "$status"
}

# The text of a recipe, the function FUNCTION, as bash reads it (so comments and layout do not
# count), less whatever only reports: the stage lines, the logs a step's output goes to (a step
# run through zorvanka_logged reads as the step alone), ninja's progress lines (ninja), and the
# lines that set up the log. What is left is what the recipe builds, for a cache key.
zorvanka_recipe_text() {
  declare -f "$1" | sed -E \
    -e '/^[[:space:]]*zorvanka_stage([[:space:]]|;|$)/d' \
    -e '/^[[:space:]]*local log=[^;]*;$/d' \
    -e '/^[[:space:]]*: > "\$log";$/d' \
    -e 's/zorvanka_logged "[^"]*" //g' \
    -e 's/zorvanka_ninja_progress [^ ]+ "[^"]*"/ninja/g'
}
