#!/usr/bin/env bash
# Runs a command with a Windows desktop at hand, for the tests of the Windows program: a
# private Xvfb (1600 x 1000) with Wine's virtual desktop on it, in which every Windows
# program of the run opens, with Windows' own frames, menus and placement; and a Wine prefix
# of its own (a fresh Windows 10 user profile and registry), made for the run and removed after.
#   usage: with_wine.sh [--dpi DPI] COMMAND [ARGS...]
# DPI: Windows' logical dots per inch for the screen (LogPixels; 96 when not given, as
# Windows has it at 100 %; 144 is 150 %), set in the prefix before any program starts.
# Exports DISPLAY, WINEPREFIX and WINEDEBUG (Wine's own notes silenced); `wine PROGRAM.exe`
# then runs a program on that desktop and hands back its exit status. Takes the desktop and
# every Wine process down when the command ends, however it ends: the run owns its display,
# and nothing of it outlives it (scripts/xdisplay.sh).
set -u
source "$(dirname "$0")/../scripts/xdisplay.sh"
xdisplay_isolate "$0" "$@"
wine_home=""
wine_stop() {
  if [ -n "$wine_home" ]; then
    timeout 30 wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
    rm -rf "$wine_home"
  fi
  xdisplay_stop
}
trap wine_stop EXIT
trap 'exit 143' TERM INT HUP
dpi=""
if [ "${1:-}" = --dpi ]; then
  dpi=$2
  shift 2
fi
for tool in wine wineserver; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
xdisplay_start none 1600x1000 || exit $?
wine_home=$(mktemp -d)
export WINEPREFIX=$wine_home/prefix WINEDEBUG=-all
# Qt's messages and QtTest's report on the standard streams, not the debugger's channel
# (Qt's choice for a program without a console window). Wine hands no QT_ variable to
# Windows programs but strips WINE off the front of the name of one that has it.
export WINEQT_FORCE_STDERR_LOGGING=1
# No offer to download Wine's .NET and HTML engines while the prefix is made: nothing here
# needs them, and the dialog would wait for an answer.
export WINEDLLOVERRIDES="mscoree,mshtml="

# The prefix, and its default desktop: every program of the run opens in one virtual desktop.
timeout 180 wineboot --init >"$wine_home/wineboot.log" 2>&1 || {
  echo "Wine could not make its prefix:" >&2
  cat "$wine_home/wineboot.log" >&2
  exit 1
}
# Wine's own Windows fonts (fonts-wine), which Debian's Wine does not find by itself: Tahoma
# for the texts of Windows' dialogs and of the program's, Marlett for the frames' caption
# buttons. Without them both come out in whatever the system's fonts offer.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
# And Windows 10, for which the game is made and which its installer requires: a new prefix
# of Wine 8.0 poses as Windows 7.
timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 &&
  timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1600x1000 /f >/dev/null 2>&1 &&
  timeout 60 wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1 || {
  echo "Wine's virtual desktop could not be set up" >&2
  exit 1
}
if [ -n "$dpi" ]; then
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    { echo "Wine's screen could not be set to $dpi dpi" >&2; exit 1; }
fi
timeout 30 wineserver -w # the registry is written before the first program reads it
"$@"
