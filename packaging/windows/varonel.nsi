; The Windows installer: per user, without administrator rights. It puts the
; programs in the user's own program folder, a Start-menu entry for the
; desktop edition, .MEM files' "Open with Varonel" (the default only when no
; other program owns .MEM), and on request (the "PATH" component, or /PATH
; with /S) the console programs on the user's PATH. Its uninstaller removes
; everything it added. makensis gets VERSION, BUILD (the folder with the
; programs), TEXTS (README.txt and LICENSE.txt) and OUTFILE.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WinMessages.nsh
${UnStrRep}

!define PROGID "Varonel.MemFile"
!define CLASSES "Software\Classes"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varonel"

Name "Varonel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Varonel"
InstallDirRegKey HKCU "Software\Varonel" "InstallDir"
ShowInstDetails show
ShowUninstDetails show

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Varonel" SecMain
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${BUILD}\varonel.exe"
  File "${BUILD}\dravell.exe"
  File "${BUILD}\varonel-export.exe"
  File "${TEXTS}\README.txt"
  File "${TEXTS}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\Varonel" "InstallDir" "$INSTDIR"

  CreateShortCut "$SMPROGRAMS\Varonel.lnk" "$INSTDIR\varonel.exe" "" "$INSTDIR\varonel.exe" 0

  ; Our own type, offered for .MEM files; other formats use the extension
  ; too, so the default is taken only from nobody.
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "dBase/Clipper memory variables"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\varonel.exe,0"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open" "" "Open with Varonel"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\varonel.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\.mem\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKCU "${CLASSES}\Applications\varonel.exe" "FriendlyAppName" "Varonel"
  WriteRegStr HKCU "${CLASSES}\Applications\varonel.exe\SupportedTypes" ".mem" ""
  WriteRegStr HKCU "${CLASSES}\Applications\varonel.exe\shell\open\command" "" '"$INSTDIR\varonel.exe" "%1"'
  ; The user's own classes first, then the machine's (what HKCR merges).
  ReadRegStr $0 HKCU "${CLASSES}\.mem" ""
  ${If} $0 == ""
    ReadRegStr $0 HKLM "${CLASSES}\.mem" ""
  ${EndIf}
  ${If} $0 == ""
    WriteRegStr HKCU "${CLASSES}\.mem" "" "${PROGID}"
  ${EndIf}

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Varonel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varonel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Varonel developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Console programs on PATH" SecPath
  ReadRegStr $0 HKCU "Environment" "Path"
  ${If} $0 == ""
    WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
  ${EndIf}
  WriteRegDWORD HKCU "Software\Varonel" "OnPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    SectionGetFlags ${SecPath} $1
    IntOp $1 $1 | ${SF_SELECTED}
    SectionSetFlags ${SecPath} $1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Varonel.lnk"

  ReadRegStr $0 HKCU "${CLASSES}\.mem" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "${CLASSES}\.mem" ""
  ${EndIf}
  DeleteRegValue HKCU "${CLASSES}\.mem\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.mem\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.mem"
  DeleteRegKey HKCU "${CLASSES}\${PROGID}"
  DeleteRegKey HKCU "${CLASSES}\Applications\varonel.exe"

  ReadRegDWORD $1 HKCU "Software\Varonel" "OnPath"
  ${If} $1 == 1
    ReadRegStr $0 HKCU "Environment" "Path"
    ${If} $0 == "$INSTDIR"
      DeleteRegValue HKCU "Environment" "Path"
    ${Else}
      ${UnStrRep} $0 "$0" ";$INSTDIR" ""
      ${UnStrRep} $0 "$0" "$INSTDIR;" ""
      WriteRegExpandStr HKCU "Environment" "Path" "$0"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
  ${EndIf}

  DeleteRegKey HKCU "Software\Varonel"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  Delete "$INSTDIR\varonel.exe"
  Delete "$INSTDIR\dravell.exe"
  Delete "$INSTDIR\varonel-export.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
