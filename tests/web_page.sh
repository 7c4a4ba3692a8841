#!/usr/bin/env bash
# What only the page has, checked in a real browser (ZORVANKA_BROWSER: chromium or firefox)
# through the browser driver of tests/outside.sh:
#  1. a whole game by the keyboard alone, as on the desktop (x11_wholerun.sh's run 2): F10
#     and "Új...", the browser's file picker, Ok, arrows until "Vége", the About box through
#     Alt, E and J for the viewers; the page's own ways with those keys kept off: F5
#     reshuffles, and its keydown is cancelled, so that a real F5 never reloads the page;
#     the arrow keys move tiles and never scroll it;
#  2. bad pictures through the picker, a JPEG cut short and noise named .jpg: the error
#     report, and the running game as it was;
#  3. a picture file dropped on the page: the New-game dialog with it;
#  4. the arrangement saved as BMP and as JPEG through the browser's downloads, against what
#     the desktop build writes for the same picture ($desktopsave: the tests' save tool built
#     for the build machine): the same bytes;
#  5. the page loaded again without a network, from the service worker's cache (Chromium,
#     whose network puppeteer can take away);
#  6. nothing fetched from outside the game's own site (its fonts included);
#  7. "Kilépés" through F10: the page says that the game is over.
#   usage: web_page.sh --places PLACES --desktop-program SAVETOOL SITE
set -u
placestool=""
desktopsave=""
while [ $# -gt 1 ]; do
  case $1 in
  --places) placestool=$2; shift 2 ;;
  --desktop-program) desktopsave=$2; shift 2 ;;
  *) break ;;
  esac
done
site=${1:?usage: web_page.sh --places PLACES --desktop-program SAVETOOL SITE}
source "$(dirname "$0")/outside.sh" web

convert -size 400x300 gradient:navy-orange "BMP3:$work/kep.bmp" || fail "no picture to play with"
convert "$work/kep.bmp" -quality 90 "$work/teljes.jpg" || fail "no JPEG to cut short"
# Cut within its headers: a JPEG cut later decodes, grey where the data ends, as on the desktop.
head -c 200 "$work/teljes.jpg" >"$work/csonka.jpg"
head -c 4000 /dev/urandom >"$work/zaj.jpg"

# The board's part of the page as a picture: the main window's client area below its menu.
board_shot() {
  local x y w h
  read -r x y w h _ <<<"$(bounds "$main")"
  screenshot "$work/page.png"
  convert "$work/page.png" -crop "${w}x$((h - 40))+$x+$((y + 40))" +repage "$1"
}
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" != 0 ]; }
# The board once it has stopped changing: two shots alike in a row (10 s at most).
board_settled() {
  local end=$((SECONDS + 10))
  board_shot "$1"
  while [ $SECONDS -lt $end ]; do
    sleep 0.3
    board_shot "$work/again.png"
    differs "$1" "$work/again.png" || return 0
    cp "$work/again.png" "$1"
  done
}
# Waits until the board differs from the shot $1 (10 s at most); status 1 where it stays.
board_changes_from() {
  local end=$((SECONDS + 10))
  while [ $SECONDS -lt $end ]; do
    board_shot "$work/now.png"
    differs "$1" "$work/now.png" && return 0
    sleep 0.3
  done
  return 1
}

echo "1. a whole game by the keyboard alone"
start_program "$site"
main=$(window Zorvanka) || fail "no window named Zorvanka"
active Zorvanka
board_settled "$work/empty.png"
sleep 1
# Whether the page cancelled the last F5 keydown, as a listener of the page's own sees it
# when the key has passed the game; and a mark that a reload would wipe.
web evaluate script='window.pageMark = 1; window.addEventListener("keydown", (e) => {
  if (e.key === "F5") window.f5Cancelled = e.defaultPrevented; }); true' >/dev/null
press F10                                      # the "Játék" menu, "Új..." chosen
press Return
active Új
press space                                    # Megnyitás...
open_picture "$work/kep.bmp"
active Új
press Tab Up Up Tab Up Tab space               # 4 x 3, Ok
active Zorvanka
# The board comes up with no further input: nothing the game drew waits for the next key.
board_changes_from "$work/empty.png" || fail "the board did not show after Ok"
board_settled "$work/before.png"
press F5
# A shuffle may, rarely, give the arrangement again: then F5 once more.
board_changes_from "$work/before.png" || { press F5; board_changes_from "$work/before.png"; } ||
  fail "F5 did not reshuffle the tiles"
[ "$(web evaluate script='window.f5Cancelled === true && window.pageMark === 1')" = true ] ||
  fail "F5's keydown was not cancelled, or the page was loaded again"
echo "  F5 reshuffled the tiles; its keydown was cancelled and the page stayed"
board_settled "$work/before.png"
# The gap round a square: whichever of these the gap's place refuses, the others move tiles.
press Left Up Right Down
board_changes_from "$work/before.png" || fail "the arrow keys moved no tile"
[ "$(web evaluate script='window.scrollX === 0 && window.scrollY === 0 && document.scrollingElement.scrollTop === 0')" = true ] ||
  fail "the arrow keys scrolled the page"
echo "  the arrow keys moved tiles and the page did not scroll"
press e                                        # Eredeti...
active Eredeti
press Return
active Zorvanka
press j                                        # Jelenlegi...
active Jelenlegi
press Tab Tab space                            # Ok
active Zorvanka
press alt Right Right Return Return            # the "Névjegy" menu, "Névjegy..."
active Névjegy
press Return
active Zorvanka
echo "  E, J, F10 and Alt reached the game"

echo "2. bad pictures: the error report, the game as it was"
board_settled "$work/before.png"
for bad in csonka.jpg zaj.jpg; do
  press F10 Return                             # Új...
  active Új
  press space
  open_picture "$work/$bad"
  window Zorvanka >/dev/null
  # The error report is the one modal window named as the program, in Hungarian, naming the
  # file and why it cannot be opened.
  end=$((SECONDS + 20))
  until report=$(web windows | jq -er 'first(.[] | select(.title == "Zorvanka" and .modal)) | .text'); do
    [ $SECONDS -lt $end ] || fail "no error report for $bad"
    sleep 0.2
  done
  case $bad in csonka.jpg) reason="csonka" ;; *) reason="nem JPEG-kép" ;; esac
  [[ "$report" == *"„$bad” kép nem nyitható meg"*"$reason"* ]] || fail "the report for $bad says: $report"
  echo "  $bad: $report"
  screenshot "$work/report-$bad.png"
  press Return
  active Új
  press Escape
  active Zorvanka
done
board_settled "$work/after.png"
differs "$work/before.png" "$work/after.png" && fail "the running game changed after a bad picture"
echo "  the running game stayed as it was"

echo "3. a picture dropped on the page"
read -r x y w h _ <<<"$(bounds "$main")"
web drop file="$work/kep.bmp" x=$((x + w / 2)) y=$((y + h / 2)) >/dev/null || fail "the file could not be dropped"
active Új
sleep 1
screenshot "$work/dropped.png"
press Escape
active Zorvanka
echo "  the dropped picture opened in the New-game dialog"

echo "4. the arrangement saved through the browser's downloads"
press F10 Return
active Új
press space
open_picture "$work/kep.bmp"
active Új
# 2 x 2 (the dialog offers the running game's division), Ok
press Tab Down Down Down Down Down Down Down Down Tab Down Down Down Down Down Down Down Down Tab space
active Zorvanka
for i in $(seq 1 20); do
  press "$(echo Left Up Right Down | cut -d' ' -f$(((i - 1) % 4 + 1)))"
  [ "$(active_title)" = Vége ] && break
done
active Vége
press Return
active Zorvanka
"$desktopsave" "$work/kep.bmp" 2 2 "$work/asztali.bmp" "$work/asztali.jpg" || fail "the desktop build wrote nothing"
for format in bmp jpg; do
  press j
  active Jelenlegi
  press Tab space                              # Mentés...
  entry=1
  [ $format = jpg ] && entry=2
  answer_file_dialog "Mentés másként" "letoltott.$format" $entry
  active Jelenlegi
  press Tab space                              # from Mentés... to Ok
  active Zorvanka
  end=$((SECONDS + 20))
  until [ -s "$work/letoltott.$format" ]; do
    [ $SECONDS -lt $end ] || fail "nothing was downloaded as letoltott.$format"
    sleep 0.2
  done
  ours=$(sha256sum <"$work/letoltott.$format" | cut -c1-64)
  theirs=$(sha256sum <"$work/asztali.$format" | cut -c1-64)
  echo "  $format: downloaded $ours, the desktop build's $theirs"
  if [ "$ours" != "$theirs" ]; then
    differing=$(compare -metric AE "$work/letoltott.$format" "$work/asztali.$format" null: 2>&1)
    fail "the downloaded $format differs from the desktop build's ($differing pixels differ)"
  fi
done

if [ "${ZORVANKA_BROWSER:-chromium}" = chromium ]; then
  echo "5. the page again without a network"
  web evaluate script='navigator.serviceWorker.ready.then(() => true)' >/dev/null || fail "no service worker"
  web offline >/dev/null || fail "the network could not be taken away"
  web reload >/dev/null
  main=$(window Zorvanka) || fail "the page did not come back without a network"
  active Zorvanka
  echo "  the game came back from the browser's cache"
fi

echo "6. nothing fetched from elsewhere"
[ "$(web foreign)" = "[]" ] || fail "the page asked for addresses outside the game's site: $(web foreign)"
echo "  every file the page asked for is the game's own"

echo "7. Kilépés"
press F10 Up Return                            # Kilépés, the last item (Keverés is off without a game)
ends_cleanly 60
echo "  the page said that the game is over"
outside_result
