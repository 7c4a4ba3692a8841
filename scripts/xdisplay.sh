#!/usr/bin/env bash
# Starts a private desktop on a virtual screen (Xvfb), every wait bounded in time.
# Sourced by tests/with_x11.sh and scripts/screenshots.sh:
#   source scripts/xdisplay.sh
#   xdisplay_start DESKTOP [WIDTHxHEIGHT [MONITORS]]   # returns 77 when a tool is missing
#   ...                                                 # run programs on $DISPLAY
#   xdisplay_stop                                       # also run on exit
# DESKTOP is an X session, Xvfb with a window manager: openbox, metacity, kwin (KDE
# Plasma's, on X11), i3 (tiling; dialogs float), fluxbox (with its toolbar), wmaker
# (Window Maker, with its dock), pekwm, none (bare X); or a Wayland session
# nested in Xvfb, whose compositor runs XWayland: mutter-wayland (GNOME's), kwin-wayland
# (KDE Plasma's). MONITORS splits the screen into RandR monitors, as
# "1600x1000+0+0,1280x1024+1600+0".
# Exports DISPLAY (X clients: the session's XWayland in a Wayland session), in a Wayland
# session also WAYLAND_DISPLAY, XDG_RUNTIME_DIR and XDG_SESSION_TYPE, and XDISPLAY_HOST, the
# Xvfb that shows the whole desktop. The window managers and compositors keep their
# settings in a private folder and get a D-Bus session bus of their own.

xdisplay_pids=()
xdisplay_files=()

# Waits up to $1 tenths of a second for the command that follows to succeed.
xdisplay_wait() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

xdisplay_has_wm() {
  # The window manager announces itself on the root window with a check window that names
  # itself in turn (not all give it a name: Window Maker does not).
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}

xdisplay_tools() {
  local tools=(Xvfb xdpyinfo xprop xrandr)
  case $1 in
    openbox) tools+=(openbox) ;;
    metacity) tools+=(metacity dbus-run-session) ;;
    kwin) tools+=(kwin_x11 dbus-run-session) ;;
    i3) tools+=(i3) ;;
    fluxbox) tools+=(fluxbox) ;;
    wmaker) tools+=(wmaker) ;;
    pekwm) tools+=(pekwm) ;;
    none) ;;
    mutter-wayland) tools+=(mutter Xwayland dbus-run-session) ;;
    kwin-wayland) tools+=(kwin_wayland Xwayland dbus-run-session) ;;
    *) echo "unknown desktop: $1" >&2; return 2 ;;
  esac
  echo "${tools[@]}"
}

xdisplay_start() {
  local desktop=${1:-openbox} size=${2:-1600x1000} monitors=${3:-}
  local tools tool
  tools=$(xdisplay_tools "$desktop") || return 2
  for tool in $tools; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; return 77; }
  done
  # Also when the caller is ended (a test's time limit): nothing is left running.
  trap xdisplay_stop EXIT
  trap 'exit 143' TERM INT HUP
  # Other X servers starting and stopping on the same machine can take a display number
  # from under a new one; a second or third try gets another.
  local try
  for try in 1 2 3; do
    xdisplay_try "$desktop" "$size" "$monitors" && return 0
    xdisplay_stop
    sleep "$try"
  done
  return 1
}

xdisplay_try() {
  local desktop=$1 size=$2 monitors=$3
  xdisplay_home=$(mktemp -d)
  xdisplay_files+=("$xdisplay_home")
  mkdir -m 700 "$xdisplay_home/runtime"
  # Xvfb picks a free display number itself and writes it to the file.
  xdisplay_xlog=$xdisplay_home/xvfb.log
  # -noreset: the server does not start over each time its last client leaves (the
  # readiness probes below are such clients), so nothing connects during a reset.
  Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset >"$xdisplay_home/number" 2>"$xdisplay_xlog" &
  xdisplay_pids+=($!)
  xdisplay_wait 100 test -s "$xdisplay_home/number" || { echo "Xvfb did not start" >&2; cat "$xdisplay_xlog" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$xdisplay_home/number")"
  export XDISPLAY_HOST=$DISPLAY
  xdisplay_wait 100 xdpyinfo || { echo "Xvfb on $DISPLAY does not answer" >&2; cat "$xdisplay_xlog" >&2; return 1; }
  xdisplay_monitors "$monitors" || return 1

  case $desktop in
    none) return 0 ;;
    mutter-wayland | kwin-wayland) xdisplay_start_wayland "$desktop" "$size"; return ;;
  esac
  # A window manager that ends before it has taken the screen is started again on the
  # same display, twice at most, before the display itself is given up.
  local attempt
  for attempt in 1 2 3; do
    xdisplay_start_wm "$desktop" && break
    [ "$attempt" = 3 ] && return 1
    sleep 0.5
  done
  # Let the window manager finish taking over the screen.
  sleep 0.3
}

# The monitors of a list "WxH+X+Y,...", one "W H X Y" a line.
xdisplay_parse_monitors() {
  local monitor
  for monitor in ${1//,/ }; do
    sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/' <<<"$monitor"
  done
}

# The size "WxH" of a screen that holds all the monitors of the list.
xdisplay_screen_for() {
  xdisplay_parse_monitors "$1" | awk '{ if ($3 + $1 > w) w = $3 + $1; if ($4 + $2 > h) h = $4 + $2 } END { print w "x" h }'
}

# Splits the screen into RandR monitors: "WxH+X+Y,..." (about 96 dpi each).
xdisplay_monitors() {
  local list=$1 n=0 w h x y
  [ -n "$list" ] || return 0
  while read -r w h x y; do
    xrandr --setmonitor "zv$n" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" "$([ $n = 0 ] && echo screen || echo none)" >/dev/null ||
      { echo "xrandr could not make monitor ${w}x$h+$x+$y" >&2; return 1; }
    n=$((n + 1))
  done < <(xdisplay_parse_monitors "$list")
}

# What the window managers and compositors are started with: settings in the private
# folder, nothing of the user's desktop read or written.
xdisplay_env() {
  echo XDG_CONFIG_HOME="$xdisplay_home/config" XDG_CACHE_HOME="$xdisplay_home/cache" \
    XDG_DATA_HOME="$xdisplay_home/data" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
}

# Starts the window manager on $DISPLAY and waits (30 s at most) until it announces itself.
# What it says goes to a file, shown only when it does not come up, with what the display
# looked like then.
xdisplay_start_wm() {
  local wm=$1 log=$xdisplay_home/$1.log
  local env=(env $(xdisplay_env))
  case $wm in
    openbox) setsid "${env[@]}" openbox >"$log" 2>&1 & ;;
    metacity) setsid "${env[@]}" dbus-run-session -- metacity --replace --sm-disable --compositor=none >"$log" 2>&1 & ;;
    # Without compositing: nothing is drawn through OpenGL on a virtual screen.
    kwin) setsid "${env[@]}" KWIN_COMPOSE=N dbus-run-session -- kwin_x11 --replace >"$log" 2>&1 & ;;
    i3)
      # The defaults, without the first-start wizard and without a bar.
      printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\n' >"$xdisplay_home/i3.conf"
      setsid "${env[@]}" i3 -c "$xdisplay_home/i3.conf" >"$log" 2>&1 &
      ;;
    # Both keep their settings below the home folder, and make them there on the first start
    # as for a new user.
    fluxbox) setsid "${env[@]}" HOME="$xdisplay_home" fluxbox >"$log" 2>&1 & ;;
    wmaker) setsid "${env[@]}" HOME="$xdisplay_home" wmaker --no-autolaunch >"$log" 2>&1 & ;;
    # Its own settings as a new user gets them (it copies them below the home folder on the
    # first start), from a plain config file that names them there.
    pekwm)
      printf 'INCLUDE = "/etc/pekwm/config"\n' >"$xdisplay_home/pekwm.conf"
      setsid "${env[@]}" HOME="$xdisplay_home" pekwm --config "$xdisplay_home/pekwm.conf" >"$log" 2>&1 &
      ;;
  esac
  local wmpid=$! i
  xdisplay_pids+=($wmpid)
  for ((i = 0; i < 300; i++)); do
    xdisplay_has_wm && return 0
    kill -0 "$wmpid" 2>/dev/null || break
    sleep 0.1
  done
  xdisplay_has_wm && return 0
  echo "$wm did not start on $DISPLAY" >&2
  xdisplay_report "$log"
  # Not left running behind the next attempt.
  kill -TERM -- "-$wmpid" 2>/dev/null
  xdisplay_wait 50 bash -c "! kill -0 $wmpid" || kill -KILL -- "-$wmpid" 2>/dev/null
  return 1
}

# A Wayland session nested in the Xvfb: the compositor shows its output in a window on it
# and starts XWayland, whose display X clients then use.
xdisplay_start_wayland() {
  local desktop=$1 size=$2 log=$xdisplay_home/$1.log
  local width=${size%x*} height=${size#*x}
  local runtime=$xdisplay_home/runtime socket=wayland-zv
  local env=(env $(xdisplay_env) XDG_RUNTIME_DIR="$runtime")
  case $desktop in
    mutter-wayland)
      setsid "${env[@]}" MUTTER_DEBUG_DUMMY_MODE_SPECS="$size" dbus-run-session -- \
        mutter --nested --wayland --wayland-display=$socket --sm-disable >"$log" 2>&1 &
      ;;
    kwin-wayland)
      # kwin_wayland carries a file capability that a container may refuse to run: a copy
      # without it runs anywhere.
      cp /usr/bin/kwin_wayland "$xdisplay_home/kwin_wayland"
      setsid "${env[@]}" KWIN_COMPOSE=Q dbus-run-session -- "$xdisplay_home/kwin_wayland" --x11-display "$DISPLAY" \
        --xwayland --socket $socket --width "$width" --height "$height" --no-lockscreen >"$log" 2>&1 &
      ;;
  esac
  local pid=$!
  xdisplay_pids+=($pid)
  if ! xdisplay_wait 300 test -S "$runtime/$socket"; then
    echo "$desktop did not start on $DISPLAY" >&2
    xdisplay_report "$log"
    return 1
  fi
  # XWayland: the display named on the command line of the compositor's Xwayland.
  local xwayland="" i p
  for ((i = 0; i < 300; i++)); do
    for p in $(pgrep -x Xwayland); do
      if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$runtime"; then
        xwayland=$(ps -o args= -p "$p" | grep -o ' :[0-9]*' | head -n1 | tr -d ' ')
      fi
    done
    [ -n "$xwayland" ] && break
    sleep 0.1
  done
  [ -n "$xwayland" ] || { echo "$desktop started no XWayland" >&2; xdisplay_report "$log"; return 1; }
  export WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$runtime XDG_SESSION_TYPE=wayland DISPLAY=$xwayland
  # mutter guards its XWayland with a cookie.
  local cookie
  cookie=$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
  [ -n "$cookie" ] && export XAUTHORITY=$cookie
  # Up once the compositor's X11 window manager has taken the XWayland screen.
  if ! xdisplay_wait 300 xdisplay_has_wm; then
    echo "$desktop: no window manager on its XWayland $DISPLAY" >&2
    xdisplay_report "$log"
    return 1
  fi
  sleep 0.3
}

xdisplay_report() {
  cat "$1" >&2
  kill -0 "${xdisplay_pids[0]}" 2>/dev/null || echo "(its X server has ended)" >&2
  sed 's/^/Xvfb: /' "$xdisplay_xlog" >&2
  DISPLAY=$XDISPLAY_HOST xdpyinfo >/dev/null 2>&1 && echo "(the display still answers)" >&2 ||
    echo "(the display does not answer)" >&2
  ls -la /tmp/.X11-unix >&2 2>/dev/null # Xvfb -displayfd makes no lock files
}

xdisplay_stop() {
  local pid i
  # Each window manager or compositor runs in a process group of its own with what it
  # started (its D-Bus session bus, a compositor's XWayland): the groups go first, then the
  # X server.
  for ((i = ${#xdisplay_pids[@]} - 1; i >= 1; i--)); do
    kill -TERM -- "-${xdisplay_pids[i]}" 2>/dev/null
  done
  [ ${#xdisplay_pids[@]} -gt 0 ] && kill "${xdisplay_pids[0]}" 2>/dev/null
  for ((i = ${#xdisplay_pids[@]} - 1; i >= 0; i--)); do
    pid=${xdisplay_pids[i]}
    xdisplay_wait 50 bash -c "! kill -0 $pid" || kill -KILL -- "-$pid" "$pid" 2>/dev/null
  done
  xdisplay_pids=()
  rm -rf "${xdisplay_files[@]}"
  xdisplay_files=()
}
