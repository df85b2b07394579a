; Setup of Quillon: per-machine installation into Program Files with a Start-menu entry and an
; uninstaller registered with Windows.
;
; Built by scripts/package.sh:
;   makensis -DVERSION=2.1.0.3 -DSOURCE_DIR=<program folder> -DOUT_FILE=<setup.exe>
;            [-DSIGN_COMMAND=<command signing "%1">] installer/quillon.nsi
;
; Switches of the setup:
;   /S, /silent, /verysilent   install without any window
;   /noicons                   no Start-menu entry
;   /SP-                       accepted and ignored (there is no "continue?" prompt to skip)
;   /D=<folder>                installation folder (NSIS; must be last)
; Switches of the uninstaller:
;   /S                         remove without any window (settings and data are kept)
;   /removeuserdata            also remove the settings (registry) and the data folder

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef SOURCE_DIR
  !error "SOURCE_DIR is not defined"
!endif
!ifndef OUT_FILE
  !define OUT_FILE "quillon-setup-${VERSION}.exe"
!endif

!define PRODUCT "Quillon"
!define PUBLISHER "Brevant Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define SETTINGS_KEY "Software\Brevant\Quillon"
!define WINDOW_CLASS "QuillonMainWindow"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!ifdef SIGN_COMMAND
  ; The uninstaller written into the setup is signed as well.
  !uninstfinalize '${SIGN_COMMAND}'
!endif

Var NoIcons

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString RemoveDataQuestion 1033 "Also remove your Quillon settings and data (reports, monitoring settings)?"
LangString RemoveDataQuestion 1031 "Auch Ihre Quillon-Einstellungen und Daten (Berichte, Überwachungseinstellungen) entfernen?"

; Asks a running Quillon to close, then ends the process that still owns its window, so its files
; can be replaced. Found by its window class, never by image name: the downloaded update setup is
; itself called quillon.exe.
!macro CloseRunningQuillon
  StrCpy $1 0
  ${Do}
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    ${If} $1 < 12
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    ${Else}
      System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r2) i'
      System::Call 'kernel32::OpenProcess(i 0x0001, i 0, i r2) p .r3'
      System::Call 'kernel32::TerminateProcess(p r3, i 1) i'
      System::Call 'kernel32::CloseHandle(p r3) i'
    ${EndIf}
    Sleep 250
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 20
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/silent" $R1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/verysilent" $R1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}
  StrCpy $NoIcons 0
  ClearErrors
  ${GetOptions} $R0 "/noicons" $R1
  ${IfNot} ${Errors}
    StrCpy $NoIcons 1
  ${EndIf}
FunctionEnd

Section "Quillon" SecMain
  SectionIn RO
  SetShellVarContext all
  !insertmacro CloseRunningQuillon
  SetOutPath "$INSTDIR"
  File "${SOURCE_DIR}\quillon.exe"
  File "${SOURCE_DIR}\qinfo.exe"
  File "${SOURCE_DIR}\LibreHardwareMonitorBridge.dll"
  File "${SOURCE_DIR}\DiskInfo.dll"
  File "${SOURCE_DIR}\de.ini"
  File "${SOURCE_DIR}\en.ini"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${If} $NoIcons == 0
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quillon.exe" "" "$INSTDIR\quillon.exe" 0
  ${EndIf}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillon.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro CloseRunningQuillon
  Delete "$INSTDIR\quillon.exe"
  Delete "$INSTDIR\qinfo.exe"
  Delete "$INSTDIR\LibreHardwareMonitorBridge.dll"
  Delete "$INSTDIR\DiskInfo.dll"
  Delete "$INSTDIR\de.ini"
  Delete "$INSTDIR\en.ini"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; Scheduled drive checks would start a program that is gone: their tasks (folder \Quillon) and the
  ; monitoring records of this user go with it, so that no drive looks watched afterwards.
  nsExec::Exec `powershell.exe -NoProfile -NonInteractive -Command "Get-ScheduledTask -TaskPath '\Quillon\' -ErrorAction SilentlyContinue | Unregister-ScheduledTask -Confirm:$$false"`
  Pop $0
  SetShellVarContext current
  DeleteRegKey HKCU "${SETTINGS_KEY}\Monitoring"
  SetShellVarContext all

  ; Settings and data belong to the user: removed only on request (the silent default keeps them).
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/removeuserdata" $R1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION "$(RemoveDataQuestion)" /SD IDNO IDYES removeData
    Goto done
  ${EndIf}
  removeData:
  SetShellVarContext current
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Brevant"
  RMDir /r "$APPDATA\Brevant Software\Quillon"
  RMDir "$APPDATA\Brevant Software"
  done:
SectionEnd
