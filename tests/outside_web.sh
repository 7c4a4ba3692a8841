#!/usr/bin/env bash
# The browser driver of tests/outside.sh (which loads it; its list says what each function
# does), for the runs of the game's page in a real browser (tests/web_desktop.sh): Debian's
# Chromium, headless, or Firefox with a window on the X display, driven by puppeteer through
# tests/web/driver.mjs, a program of the tests' own that serves the page, opens it and takes
# commands. The window system on the page is Qt's own, inside the program: windows are found
# by title in the program's list of them (as an X server's are listed), clicks, taps and keys
# are the browser's own input, as a player's. The program is the site folder; it runs until
# its page says the run has ended ("Kilépés": exit status 0), or fails.
# The caller chooses the browser in ZORVANKA_BROWSER (chromium, the default, or firefox), and
# a phone-sized page, 390 x 844 at three device pixels to one, touched, with ZORVANKA_PHONE=1.

web_browser=${ZORVANKA_BROWSER:-chromium}
web_phone=${ZORVANKA_PHONE:-}
web_driver=$(dirname "${BASH_SOURCE[0]}")/web/driver.mjs

desktop_ready() {
  command -v node >/dev/null && command -v jq >/dev/null && command -v curl >/dev/null &&
    [ -d "$(dirname "$web_driver")/node_modules/puppeteer-core" ] || return 1
  case $web_browser in
  chromium) command -v chromium >/dev/null ;;
  firefox) command -v firefox-esr >/dev/null && [ -n "${DISPLAY:-}" ] ;;
  *) return 1 ;;
  esac
}
desktop_name() { echo "$web_browser${web_phone:+, phone-sized page}"; }

# One command to the driver, as JSON ($1, the operation, and name=value pairs; a value that
# is a number goes as one); its value, as JSON. Status 1 where the driver failed it.
web() {
  local op=$1 args=() pair answer
  shift
  for pair in "$@"; do
    if [[ "${pair#*=}" =~ ^-?[0-9]+(\.[0-9]+)?$ ]]; then
      args+=(--argjson "${pair%%=*}" "${pair#*=}")
    else
      args+=(--arg "${pair%%=*}" "${pair#*=}")
    fi
  done
  answer=$(jq -cn --arg op "$op" "${args[@]}" '$ARGS.named + {op: $op}' |
    curl -s --max-time 60 -X POST --data-binary @- "http://127.0.0.1:$(cat "$work/control")/") || return 1
  jq -e '.ok' <<<"$answer" >/dev/null || { jq -r '.error' <<<"$answer" >&2; return 1; }
  jq -c '.value' <<<"$answer"
}

# The page in the browser, with the picture files the page downloads going to $work; the
# driver is $pid, and ends as the run does.
start_program() {
  local size=1600x1000 phone=()
  [ -n "$web_phone" ] && { size=390x844; phone=(--phone); }
  rm -f "$work/control"
  node "$web_driver" --browser "$web_browser" --site "$1" --control "$work/control" --downloads "$work" \
    --profile "$work/profile" --size "$size" "${phone[@]}" 2>"$work/stderr" &
  pid=$!
  local end=$((SECONDS + 120))
  while [ ! -s "$work/control" ] && [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}

# A window is known by its title.
find_window() { web windows | jq -re --arg t "$1" 'first(.[] | select(.title == $t)) | .title'; }

active_title() { web windows | jq -r 'first(.[] | select(.active)) | .title // ""'; }

bounds() {
  web windows | jq -re --arg t "$1" \
    'first(.[] | select(.title == $t)) | "\(.x) \(.y) \(.width) \(.height) \(.left) \(.right) \(.top) \(.bottom)"'
}

maximised() { web windows | jq -e --arg t "$1" 'first(.[] | select(.title == $t)) | .maximised' >/dev/null; }

# Maximised, the window and its frame cover the page (20 s at most).
covering() {
  local end=$((SECONDS + 20))
  while [ $SECONDS -lt $end ]; do
    maximised "$1" && [ "$(outer "$(bounds "$1")")" = "$2 $3 $4 $5" ] && return 0
    sleep 0.2
  done
  return 1
}

# The game has the whole page (before the page is open, the page as it will be).
workarea() {
  if [ -s "$work/control" ] && kill -0 "$pid" 2>/dev/null; then
    web screen | jq -r '"\(.x | round) \(.y | round) \(.width | round) \(.height | round)"'
  elif [ -n "$web_phone" ]; then
    echo "0 0 390 844"
  else
    echo "0 0 1600 1000"
  fi
}

# The page's pixels are the program's, at any density of the device.
scale() { echo 1; }

click_at() {
  if [ -n "$web_phone" ]; then
    web tap x="$1" y="$2" >/dev/null || fail "a tap at $1,$2 did not take"
  else
    web click x="$1" y="$2" >/dev/null
  fi
  sleep 0.3
}

# A window gets the keyboard as a player gives it one: a click on its title bar.
focus() {
  [ "$(active_title)" = "$1" ] && return 0
  local x y w h l r t b
  read -r x y w h l r t b <<<"$(bounds "$1")"
  click_at $((x + w / 2)) $((y - t / 2))
}

press() {
  local key keys=()
  for key in "$@"; do
    case $key in alt) key=Alt ;; esac
    keys+=("$key")
  done
  jq -cn '$ARGS.positional' --args "${keys[@]}" >"$work/keys.json"
  curl -s --max-time 60 -X POST --data-binary "{\"op\":\"keys\",\"keys\":$(cat "$work/keys.json")}" \
    "http://127.0.0.1:$(cat "$work/control")/" >/dev/null
  sleep 0.2
}

type_text() { web type text="$1" >/dev/null; }

# A typed name reaches the page's dialogs as it is; files come to the page through its picker.
native_path() { echo "$1"; }

# The browser's file picker, answered with the file.
pick_file() { web pick file="$1" >/dev/null; }

# What the browser keeps for the page beyond its cache of the game's own files: storage,
# cookies, databases, other files in a cache. Before the page is opened, nothing (each run's
# browser starts with a profile of its own); after the run, what it kept when the run ended.
profile() {
  echo "what the browser keeps for the page:"
  if [ -s "$work/control" ] && kill -0 "$pid" 2>/dev/null; then
    web profile | jq -r '.[]'
  elif [ -f "$work/profile" ]; then
    cat "$work/profile"
  fi
}

show_windows() { web windows | jq -c '.[]'; }

screenshot() { web screenshot file="$1" >/dev/null; }

# Qt's title bar in the page has no restore of its own that a player could be told of.
restore_main() { return 2; }

# The places tool of the build machine: the browser build reckons them to the same bits.
places() { QT_QPA_PLATFORM=offscreen "$placestool" --scale "$outside_scale" "$@"; }
