; The Windows installer: per user, without administrator rights. It puts the
; programs (and the browser page, when the build has it) in the user's own
; program folder, Start-menu entries for the desktop edition and the page,
; .MEM files' "Open with Varonel" (the default only when no other program
; owns .MEM), and on request (the "PATH" component, or /PATH with /S) the
; console programs on the user's PATH. Its uninstaller removes everything it
; added. makensis gets VERSION, BUILD (the folder with the programs), TEXTS
; (README.txt and LICENSE.txt), PATH_HELPER (varonel-path.exe, which edits
; PATH: NSIS's own strings stop at 1,024 characters, and a longer PATH read
; through them would come back empty), OUTFILE, and PAGE when BUILD holds
; varonel.html.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define PROGID "Varonel.MemFile"
!define CLASSES "Software\Classes"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varonel"

Name "Varonel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Varonel"
InstallDirRegKey HKCU "Software\Varonel" "InstallDir"
ShowInstDetails show
ShowUninstDetails show

!define MUI_WELCOMEPAGE_TEXT "Varonel shows what dBase and Clipper programs saved in their memory-variable files (.MEM). It only reads files; it never writes one.$\r$\n$\r$\nIt is installed for you alone, in your own program folder: no administrator rights are needed.$\r$\n$\r$\nThe next page shows its licence (MIT)."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${TEXTS}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Varonel"
!define MUI_FINISHPAGE_RUN_FUNCTION RunVaronel
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; PATH takes ';' as the separator of its entries: a folder holding one
; would be two entries there, so no such folder is taken. $R0 gets 1 when
; $INSTDIR holds one (after saying so), else 0.
Function InstDirHoldsSemicolon
  StrCpy $R0 0
  StrLen $R1 $INSTDIR
  StrCpy $R2 0
  ${While} $R2 < $R1
    StrCpy $R3 $INSTDIR 1 $R2
    ${If} $R3 == ";"
      StrCpy $R0 1
      MessageBox MB_OK|MB_ICONSTOP "The folder $INSTDIR holds a semicolon (;), which PATH takes as a separator: choose a folder without one." /SD IDOK
      ${Break}
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${EndWhile}
FunctionEnd

Function DirectoryLeave
  Call InstDirHoldsSemicolon
  ${If} $R0 == 1
    Abort
  ${EndIf}
FunctionEnd

; Started from here as from its Start-menu entry: in the user's Documents.
Function RunVaronel
  SetOutPath "$DOCUMENTS"
  Exec '"$INSTDIR\varonel.exe"'
FunctionEnd

Section "Varonel" SecMain
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${BUILD}\varonel.exe"
  File "${BUILD}\dravell.exe"
  File "${BUILD}\varonel-export.exe"
  File "${TEXTS}\README.txt"
  File "${TEXTS}\LICENSE.txt"
!ifdef PAGE
  File "${BUILD}\varonel.html"
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\Varonel" "InstallDir" "$INSTDIR"

  ; A shortcut starts in the folder current when it is made: the user's
  ; Documents, where the Open dialog then starts, not the program folder.
  SetOutPath "$DOCUMENTS"
  CreateShortCut "$SMPROGRAMS\Varonel.lnk" "$INSTDIR\varonel.exe" "" "$INSTDIR\varonel.exe" 0
!ifdef PAGE
  CreateShortCut "$SMPROGRAMS\Varonel page.lnk" "$INSTDIR\varonel.html"
!endif
  SetOutPath "$INSTDIR"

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
  InitPluginsDir
  File "/oname=$PLUGINSDIR\varonel-path.exe" "${PATH_HELPER}"
  nsExec::ExecToLog '"$PLUGINSDIR\varonel-path.exe" add "$INSTDIR"'
  Pop $0
  ; What the uninstaller undoes: 1, the folder added to the value; 2, the
  ; value made for it. A folder already on PATH is the user's: it stays, and
  ; an earlier install's record with it.
  ${If} $0 == 0
    WriteRegDWORD HKCU "Software\Varonel" "OnPath" 1
  ${ElseIf} $0 == 4
    WriteRegDWORD HKCU "Software\Varonel" "OnPath" 2
  ${ElseIf} $0 == 3
    DetailPrint "$INSTDIR was on PATH already: it is left there after an uninstall."
  ${Else}
    DetailPrint "The console programs were not put on PATH: it was left as it was."
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "The desktop edition, the console programs, the browser page, the Start-menu entries and Open with Varonel for .MEM files."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "Adds the program folder to your PATH, once, so that dravell and varonel-export run from any folder. Nothing else in PATH changes, and the uninstaller takes out only that folder."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ; /D= of a silent install is the folder now; a chosen one is checked as
  ; the folder page is left.
  Call InstDirHoldsSemicolon
  ${If} $R0 == 1
    SetErrorLevel 2
    Abort
  ${EndIf}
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
  Delete "$SMPROGRAMS\Varonel page.lnk"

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
  ${OrIf} $1 == 2
    InitPluginsDir
    File "/oname=$PLUGINSDIR\varonel-path.exe" "${PATH_HELPER}"
    ${If} $1 == 2
      nsExec::ExecToLog '"$PLUGINSDIR\varonel-path.exe" remove --created "$INSTDIR"'
    ${Else}
      nsExec::ExecToLog '"$PLUGINSDIR\varonel-path.exe" remove "$INSTDIR"'
    ${EndIf}
    Pop $0
    ${If} $0 != 0
    ${AndIf} $0 != 3
      DetailPrint "$INSTDIR was not taken off PATH: it was left as it was."
    ${EndIf}
  ${EndIf}

  DeleteRegKey HKCU "Software\Varonel"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  Delete "$INSTDIR\varonel.exe"
  Delete "$INSTDIR\dravell.exe"
  Delete "$INSTDIR\varonel-export.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\varonel.html"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
