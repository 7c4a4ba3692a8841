#!/usr/bin/env bash
# The Windows installer under Wine (run under with_wine.sh), as a user or an administrator's
# script would use it silently:
#  - on a Windows older than 10 (Wine posing as Windows 7) it installs nothing: in a window it
#    says why in Hungarian and ends when the message is closed, silently it ends at once, both
#    with exit code 2, the user's registry and profile as before;
#  - "setup.exe /S" installs without asking, for this user, into
#    %LOCALAPPDATA%\Programs\Zorvanka: the program, its licence and read-me, the uninstaller;
#  - the Start-menu shortcut "Zorvanka" and the uninstall key of "Apps & features" exist,
#    the key with every value Windows shows there;
#  - the installed program starts in the desktop and ends with exit code 0 by "Kilépés";
#  - the uninstaller named in the key's QuietUninstallString leaves no file, shortcut or key
#    behind: once Windows has started again (which removes the uninstaller's copy of itself
#    in the temporary folder), the user's registry and profile are as they were before the
#    installer ran.
#   usage: wine_installer.sh SETUP.exe WinProbe.exe
set -u
setup=$(realpath "$1")
winprobe=$(realpath "$2")
source "$(dirname "$0")/outside.sh" wine

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvanka'
# A value of the uninstall key, as reg.exe shows it: "TYPE DATA".
value() {
  timeout 60 wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { $1 = ""; sub(/^ +/, ""); print }'
}

# The folders in Windows' words and in the prefix's.
localappdata=$(timeout 60 wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
appdata=$(timeout 60 wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
folder="$localappdata\\Programs\\Zorvanka"
unixfolder=$(winepath -u "$folder")
shortcut=$(winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Zorvanka.lnk")

# Which Windows Wine poses as, for the programs started after this.
windows_version() {
  timeout 60 wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 || fail "Wine cannot pose as $1"
  timeout 60 wineserver -w
}

before=$(profile)
echo "on Windows 7"
windows_version win7
timeout 300 wine "$setup" /S
status=$?
# 2: NSIS's own code for an installer its script stopped.
[ $status = 2 ] || fail "silently, the installer ended with exit code $status on Windows 7, not 2"
echo "  silently: exit code $status"
(cd "$work" && exec timeout 300 wine "$setup") &
pid=$!
caption="Zorvanka Telepítő"
box=$(window "$caption") || fail "no message from the installer on Windows 7"
message=$(wine_probe text "$box")
echo "$message" | sed 's/^/  | /'
grep -q 'Windows 10 vagy újabb' <<<"$message" || fail "the message does not say that Windows 10 or later is needed"
wine_probe focus "$box"
wine_probe key Return
wait "$pid"
status=$?
pid=""
[ $status = 2 ] || fail "in a window, the installer ended with exit code $status on Windows 7, not 2"
echo "  in a window: the message above, exit code $status once it was closed"
timeout 60 wineserver -w
same_profile "$before" "the installer changed the registry or the profile on Windows 7"
echo "  nothing installed: the registry and the profile are as before"
windows_version win10

echo "installing: $(basename "$setup") /S"
timeout 300 wine "$setup" /S || fail "the installer ended with exit code $?"
for file in zorvanka.exe LICENSE.txt OLVASSEL.txt uninstall.exe; do
  [ -s "$unixfolder/$file" ] || fail "$folder\\$file is missing"
done
echo "  installed into $folder: $(cd "$unixfolder" && echo *)"
[ -s "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
echo "  Start-menu shortcut: $(basename "$shortcut")"
for name in DisplayName DisplayVersion Publisher DisplayIcon UninstallString QuietUninstallString EstimatedSize; do
  v=$(value "$name")
  [ -n "$v" ] || fail "the uninstall key has no $name"
  echo "  $name: $v"
done
[ "$(value DisplayName)" = "REG_SZ Zorvanka" ] || fail "DisplayName is $(value DisplayName)"
[ "$(value QuietUninstallString)" = "REG_SZ \"$folder\\uninstall.exe\" /S" ] || fail "QuietUninstallString is wrong"
size=$(($(value EstimatedSize | awk '{print $2}')))
actual=$(($(du -sk "$unixfolder" | cut -f1)))
[ $size -ge $((actual * 9 / 10)) ] && [ $size -le $((actual * 11 / 10 + 8)) ] ||
  fail "EstimatedSize is $size KB, the folder holds $actual KB"

echo "the installed program"
start_program "$folder\\zorvanka.exe"
main=$(window Zorvanka) || fail "the installed program shows no window"
maximised "$main" || fail "its main window is not maximised"
sleep 0.5
quit_cleanly
echo "  it started maximised"

echo "uninstalling: the key's QuietUninstallString"
timeout 120 wine "$folder\\uninstall.exe" /S || fail "the uninstaller ended with exit code $?"
# The uninstaller runs on from a copy of itself, so that it can remove itself: wait for it.
for i in $(seq 1 600); do
  [ -e "$unixfolder" ] || [ -e "$shortcut" ] || [ -n "$(value DisplayName)" ] || break
  sleep 0.1
done
timeout 60 wineserver -w
# The uninstaller ran from a copy in the temporary folder, which Windows removes when it
# next starts: Wine's Windows is restarted before the profile is looked at.
timeout 120 wineboot --restart >/dev/null 2>&1
timeout 60 wineserver -w
same_profile "$before" "the uninstaller did not remove everything the installer made"
echo "  nothing left behind: the registry and the profile are as before the installer ran"
echo "PASS"
