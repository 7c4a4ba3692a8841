; The game's Windows installer (NSIS 3, Modern UI 2), in Hungarian. scripts/windows.sh builds it:
;   makensis -DVERSION=1.0 -DSTAGE=FOLDER -DICON=zorvanka.ico -DOUTFILE=zorvanka-1.0-setup.exe zorvanka.nsi
; STAGE holds what is installed: zorvanka.exe, LICENSE.txt and OLVASSEL.txt.
;
; It installs for the user who runs it, without administrator rights, into
; %LOCALAPPDATA%\Programs\Zorvanka, makes a shortcut "Zorvanka" in the user's Start menu and an
; entry in "Apps & features" (the user's uninstall key), and leaves an uninstaller that removes
; every file, shortcut and key it made. Both run silently with /S.
;
; The game needs Windows 10 or later (so does the Qt it is built with): on an older Windows the
; installer says so and ends before it has written anything, silently (/S) with exit code 2.

; A 64-bit installer for a 64-bit program (and it runs where 32-bit Windows programs do not,
; as in a Wine without its 32-bit part).
Target amd64-unicode
ManifestDPIAware true
; The installer's own manifest names every Windows since Vista, so that Windows reports its
; real version to it (and it can refuse an old one by that version) rather than an older one's.
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma
SetDateSave on

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WinVer.nsh

!define PRODUCT "Zorvanka"
!define PUBLISHER "Zorvanka Developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvanka"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zorvanka"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1038 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1038 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1038 "FileDescription" "A Zorvanka telepítője"
VIAddVersionKey /LANG=1038 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1038 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1038 "LegalCopyright" "© 2026 ${PUBLISHER}, GNU GPL 3 vagy későbbi"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\zorvanka.exe"
!define MUI_FINISHPAGE_RUN_TEXT "A Zorvanka indítása"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Hungarian"

LangString OldWindows ${LANG_HUNGARIAN} "A Zorvanka futtatásához Windows 10 vagy újabb Windows szükséges. \
Ezen a gépen régebbi Windows fut, ezért a telepítő nem telepít semmit, és most kilép."

Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "$(OldWindows)" /SD IDOK
    ; NSIS's own status for an installer its script stopped, also where nobody saw the message.
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

Section "Zorvanka" SecMain
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\zorvanka.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\OLVASSEL.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Zorvanka.lnk" "$INSTDIR\zorvanka.exe" "" "$INSTDIR\zorvanka.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvanka.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Zorvanka.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The user's list of uninstallers, where the installer was the first to make it.
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  Delete "$INSTDIR\zorvanka.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\OLVASSEL.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folder of per-user programs, where the installer made it and nothing else is in it.
  RMDir "$LOCALAPPDATA\Programs"
  ; The uninstaller runs from a copy of itself in a folder of its own in the temporary
  ; folder (the copy that is running cannot be removed): that folder goes when Windows next
  ; starts, after the copy, which NSIS sends the same way.
  StrCmp "$EXEDIR" "$INSTDIR" +2
  RMDir /REBOOTOK "$EXEDIR"
SectionEnd
