#!/usr/bin/env bash
# The steps of a player's run, checked from outside: each opens what a player opens, reads
# the window's bounds from the window system, checks them against the design and clicks the
# buttons and the tiles where the design puts them for the client area the window really
# got: every designed place from the program's own functions, through the places tool
# (tests/PlacesTool.cpp, the driver's places), none reckoned here. Sourced after
# tests/outside.sh, whose functions and driver functions are all they use.
# The caller sets $program (the program as start_program takes it) and $picture (a picture
# in $work that a 2 x 2 board can be cut from). Each step prints what it measured; a window out of place is a
# fault after which the run goes on, so that one run shows every window's place.

# The main window: $main, its outer bounds ($mx $my $mw $mh) and client area ($cx $cy $cw
# $ch) in the screen's pixels, the work area ($wx $wy $ww $wh). $menubar (in the program's
# pixels) and $common (the game dialogs' outer bounds "X Y W H") become known with the
# first game dialog of a start. $opened lists the windows opened since the start.
main_measure() {
  read -r mx my mw mh <<<"$(outer "$(bounds "$main")")"
  read -r cx cy cw ch _ <<<"$(bounds "$main")"
}

# What a window was measured at, for the summary at the end of the run.
measured=()
# Records and prints that window $1 came at the outer bounds $2 where $3 was expected.
seen() {
  local when="the window after $opened" x y w h ex ey ew eh
  [ -n "$opened" ] || when="the first window opened"
  read -r x y w h <<<"$2"
  read -r ex ey ew eh <<<"$3"
  local line="$1 as $when: outer $x,$y ${w}x$h, expected $ex,$ey ${ew}x$eh"
  echo "  $line"
  measured+=("$(desktop_name): $line")
  opened="${opened:+$opened, }$1"
}

step_start() {
  echo "start"
  start_program "$program"
  main=$(window Zorvanka) || fail "no window named Zorvanka"
  read -r wx wy ww wh <<<"$(workarea)"
  covering "$main" "$wx" "$wy" "$ww" "$wh" ||
    fault "the main window does not cover the work area $wx,$wy ${ww}x$wh: outer $(outer "$(bounds "$main")")"
  main_measure
  local state=no
  maximised "$main" && state=yes
  echo "  main window: outer $mx,$my ${mw}x$mh, client $cx,$cy ${cw}x$ch, maximised: $state; work area $wx,$wy ${ww}x$wh"
  menubar=""
  common=""
  opened=""
}

# The About box from its menu: at its designed size, centred over the main window, closed by
# its Ok at its designed place.
step_about() {
  echo "About box"
  menu 115 1
  local about x y w h expected
  about=$(window Névjegy) || fail "no window named Névjegy"
  echo "  came $(($(now) - picked)) ms after the item was picked"
  sleep 0.5
  read -r x y w h <<<"$(outer "$(bounds "$about")")"
  expected=$(about_bounds "$main")
  seen Névjegy "$x $y $w $h" "$expected"
  near "$x $y $w $h" "$expected" "$(slack)" ||
    fault "the About box is at $x,$y ${w}x$h outside, not at its designed size centred over the main window: $expected"
  click_button "$about" about btOk
  if ! gone Névjegy; then
    fault "Ok at its place did not close the About box"
    keys "$about" Return
    gone Névjegy || fail "the About box does not close"
  fi
}

# Checks the game dialog $1, window $2, against the common bounds: for the menu bar height
# found with the first game dialog of the start, or else the one of 10 to 40 pixels for which
# the rule gives these bounds (or, where none does, the size). Sets $common and $menubar.
check_common() {
  local x y w h from=10 to=40 best
  read -r x y w h <<<"$(outer "$(bounds "$2")")"
  [ -n "$menubar" ] && { from=$menubar; to=$menubar; }
  best=$(places dialogs "$cx" "$cy" "$cw" "$ch" "$mw" "$wx" "$wy" "$ww" "$wh" "$from" "$to" |
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" 'function abs(v) { return v < 0 ? -v : v }
      { d = (abs($4 - w) + abs($5 - h)) * 100000 + abs($2 - x) + abs($3 - y); if (NR == 1 || d < best) { best = d; line = $0 } }
      END { print line }')
  [ -n "$best" ] || fail "no common dialog bounds from the tool"
  read -r menubar common <<<"$best"
  seen "$1" "$x $y $w $h" "$common"
  near "$x $y $w $h" "$common" "$(slack)" ||
    fault "$1 is at $x,$y ${w}x$h outside, not at the common dialog bounds $common (menu bar $menubar)"
}

# The New-game dialog from its menu, at the common bounds. Sets $uj.
open_new_game() {
  echo "New-game dialog"
  menu 20 1
  uj=$(window Új) || fail "no window named Új"
  echo "  came $(($(now) - picked)) ms after the item was picked"
  sleep 0.5
  check_common Új "$uj"
}

# The New-game dialog, closed by "Mégse" at its place.
step_uj() {
  open_new_game
  click_button "$uj" uj btMegse
  if ! gone Új; then
    fault "Mégse at its place did not close the New-game dialog"
    keys "$uj" Escape
    gone Új || fail "the New-game dialog does not close"
  fi
}

# The New-game dialog: the picture opened with "Megnyitás..." at its place, "Ok" at its place
# starts a game of the dialog's first division, 2 x 2, which clicks on the tiles at their
# places play until "Sikerült!" is up: $vege is the message's window.
play_to_vege() {
  open_new_game
  click_button "$uj" uj btMegnyitas
  open_picture "$picture"
  sleep 1 # the preview is drawn
  click_button "$uj" uj btOk
  if ! gone Új; then
    fault "Ok at its place did not start the game"
    keys "$uj" Return
    gone Új || fail "the New-game dialog does not take Return"
  fi
  echo "a game"
  # The gap walks round the board: a click on each cell in turn, round the square.
  local board cell round=() won="" move
  board=$(places board "$cw" "$ch" "$menubar" $(identify -format '%w %h' "$picture") 2 2)
  for cell in "0 0" "0 1" "1 1" "1 0"; do
    round+=("$(awk -v cell="$cell" '$1 " " $2 == cell { print $3 + int($5 / 2), $4 + int($6 / 2) }' <<<"$board")")
  done
  [ -n "${round[3]}" ] || fail "no 2 x 2 board from the places tool: $board"
  for move in $(seq 0 39); do
    click_at $((cx + ${round[move % 4]% *})) $((cy + ${round[move % 4]#* }))
    if shown Vége; then
      won=$move
      break
    fi
  done
  [ -n "$won" ] || fail "40 clicks round the board did not solve it"
  echo "  solved after $((won + 1)) clicks"
  vege=$(window Vége) || fail "no window named Vége"
}

# A game to "Vége", as play_to_vege plays it, and the message closed.
step_game() {
  play_to_vege
  keys "$vege" Return
  gone Vége || fail "the message did not close"
}

# The "Eredeti" viewer (key E), at the common dialog bounds, closed by its Ok, centred.
step_eredeti() {
  echo "Eredeti viewer"
  keys "$main" e
  local eredeti
  eredeti=$(window Eredeti) || fail "no window named Eredeti"
  sleep 0.5
  check_common Eredeti "$eredeti"
  click_button "$eredeti" eredeti btOk
  if ! gone Eredeti; then
    fault "Ok at its place did not close the Eredeti viewer"
    keys "$eredeti" Return
    gone Eredeti || fail "the Eredeti viewer does not close"
  fi
}

# The "Jelenlegi" viewer (key J) where the window system puts a new window: at the size a
# new window gets on the work area, inside it. Sets $jelenlegi.
open_jelenlegi() {
  keys "$main" j
  jelenlegi=$(window Jelenlegi) || fail "no window named Jelenlegi"
  sleep 0.5
  local x y w h expected
  read -r x y w h <<<"$(outer "$(bounds "$jelenlegi")")"
  expected=$(places default "$ww" "$wh")
  seen Jelenlegi "$x $y $w $h" "- - $expected"
  near "$w $h" "$expected" "$(slack)" || fault "the Jelenlegi viewer is ${w}x$h outside, not a new window's size on the work area: $expected"
  [ "$x" -ge "$wx" ] && [ "$y" -ge "$wy" ] && [ $((x + w)) -le $((wx + ww)) ] && [ $((y + h)) -le $((wy + wh)) ] ||
    fault "the Jelenlegi viewer at $x,$y ${w}x$h reaches out of the work area"
}

# The "Jelenlegi" viewer, closed by its Ok at its place.
step_jelenlegi() {
  echo "Jelenlegi viewer"
  open_jelenlegi
  click_button "$jelenlegi" jelenlegi btOk
  if ! gone Jelenlegi; then
    fault "Ok at its place did not close the Jelenlegi viewer"
    keys "$jelenlegi" Return
    gone Jelenlegi || fail "the Jelenlegi viewer does not close"
  fi
}

# The current arrangement saved through "Jelenlegi..." and "Mentés..." as JPEG and as BMP
# (the file type chosen in the dialog: the second entry is JPEG), and read back: the solved
# board is the picture as cut, the BMP to the pixel, the JPEG close to it.
step_save() {
  local format entry saved kind size differing psnr
  for format in jpg bmp; do
    echo "the current arrangement saved as $format"
    open_jelenlegi
    keys "$jelenlegi" Tab space # Mentés...
    entry=1
    [ $format = jpg ] && entry=2
    answer_file_dialog "Mentés másként" "$(native_path "$work/mentett.$format")" $entry
    window Jelenlegi >/dev/null || fail "the viewer did not come back after the save"
    keys "$jelenlegi" Tab space # Ok
    gone Jelenlegi || fail "Ok did not close the viewer"
    # The name as typed, or with the chosen type's extension as its entry writes it (JPG);
    # where the file goes to the player as a download, once the download is done.
    local end=$((SECONDS + 20))
    while saved=$(find "$work" -maxdepth 1 -iname "mentett.$format" | head -n1) && [ ! -s "$saved" ] &&
      [ $SECONDS -lt $end ]; do
      sleep 0.2
    done
    [ -s "$saved" ] || fail "nothing was saved as $work/mentett.$format"
    read -r kind size <<<"$(identify -format '%m %wx%h\n' "$saved" | head -n1)"
    echo "  saved as $(basename "$saved"), read back: $kind, $size"
    [ "$size" = 400x300 ] || fail "the saved picture is $size, not the picture as cut, 400x300"
    if [ "$format" = bmp ]; then
      [[ "$kind" = BMP* ]] || fail "the .bmp file holds $kind"
      differing=$(compare -metric AE "$picture" "$saved" null: 2>&1)
      [ "$differing" = 0 ] || fail "the saved BMP differs from the picture in $differing pixels"
    else
      [ "$kind" = JPEG ] || fail "the .jpg file holds $kind"
      psnr=$(compare -metric PSNR "$picture" "$saved" null: 2>&1 | cut -d' ' -f1)
      awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p > 35) }' || fail "the saved JPEG is far from the picture (PSNR $psnr)"
    fi
    rm -f "$saved"
  done
}

# The main window restored to its smaller bounds, away from the middle of the work area, and
# the About box centred over it there (over the maximised window, centred on the work area
# would look the same). Where the driver cannot restore a window, skipped.
step_restored() {
  echo "the main window restored"
  restore_main "$main"
  case $? in
  0) ;;
  2) echo "  skipped: $(desktop_name) offers no way to restore a window from outside"; return ;;
  *) fail "the main window could not be restored" ;;
  esac
  local end=$((SECONDS + 20))
  while maximised "$main" && [ $SECONDS -lt $end ]; do sleep 0.2; done
  if maximised "$main"; then
    fault "the main window stays maximised when the window system restores it"
    return
  fi
  sleep 1
  main_measure
  echo "  main window: outer $mx,$my ${mw}x$mh"
  step_about
}

# The run's steps in the order given ("start,uj,about,game,...").
run_steps() {
  local step
  for step in ${1//,/ }; do
    case $step in
    start | about | uj | game | eredeti | jelenlegi | save | restored) "step_$step" ;;
    quit) quit_cleanly ;;
    *) fail "no step named $step" ;;
    esac
  done
  echo "bounds measured:"
  printf '  %s\n' "${measured[@]}"
}
