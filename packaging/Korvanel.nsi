; Korvanel's installer, Korvanel-<version>-setup.exe. It puts the module, the companion, its window,
; the guide and an uninstaller into the Modules folder of the simulator's folder, the sample
; Korvanel.ini only where there is none, and touches nothing else there: no scenery, no other file.
; packaging/CMakeLists.txt builds it with makensis from the files that the tests check, and defines
; VERSION, the files (MODULE, COMPANION, MANAGER, GUIDE, SAMPLE), the outputs (SETUP, and
; UNINSTALLER, a copy of the uninstaller that the installer writes), and, as the tools define them,
; the simulator's program (SIMULATOR_PROGRAM) and the registry key and value that its set-up records
; its folder in (SIMULATOR_KEY, SIMULATOR_VALUE), and the file that the tools' edits take turns by
; (EDIT_LOCK_FILE).
;
; Exit codes when run silently (/S, with /D=FOLDER for the simulator's folder):
;   0 installed; 2 stopped while writing (a file could not be written);
;   3 refused: the folder holds no Modules folder, or no SIMULATOR_PROGRAM; nothing written;
;   4 refused: the simulator runs, or a program of Korvanel's is in use; nothing written.

; The plugins that it loads, System (its calls below) and nsDialogs (the last page), are checked
; with the programs for what Windows XP has (tests/windows_xp).
Unicode true
!include MUI2.nsh
!include LogicLib.nsh

; Each simulator's folder gets an entry of its own in the list of installed programs, below
; UNINSTALL_ROOT, and Start menu shortcuts of its own (FolderNames). Installs before this kept one
; entry for all, EARLIER_ENTRY, which an install or an uninstall in the folder it names takes away.
!define UNINSTALL_ROOT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define EARLIER_ENTRY "${UNINSTALL_ROOT}\Korvanel"
!define MENU_FOLDER "$SMPROGRAMS\Korvanel"
!define UNINSTALLER_NAME "Uninstall Korvanel.exe"
!define USUAL_FOLDER "$PROGRAMFILES\Microsoft Games\Flight Simulator 9"
!define NOT_THE_SIMULATOR 3
!define IN_USE 4

Var Entry      ; the key of this folder's entry in the list of installed programs
Var MenuName   ; what tells this folder's shortcuts apart: "C - Games - FS9"
Var Folder     ; the simulator's folder, in its long form
Var KeptNote   ; what the last page says of the configuration

Name "Korvanel ${VERSION}"
Caption "Korvanel ${VERSION} Setup"
UninstallCaption "Korvanel ${VERSION} Uninstall"
OutFile "${SETUP}"
BrandingText "Korvanel ${VERSION}"
; Writing under Program Files needs an administrator from Windows Vista on. The tools that it
; installs ask for nothing: they run as the simulator does, and see its files as it sees them.
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; A file that cannot be written stops the install (exit code 2); it is never skipped.
AllowSkipFiles off
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "Korvanel"
VIAddVersionKey CompanyName "Korvanel"
VIAddVersionKey FileDescription "Korvanel ${VERSION} setup: scenery variants for Flight Simulator 2004"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "Korvanel"

; The uninstaller exactly as the installer writes it, for the check of what it imports.
!uninstfinalize 'cp "%1" "${UNINSTALLER}"' = 0

!define MUI_ABORTWARNING
!define MUI_PAGE_HEADER_TEXT "Flight Simulator 2004's folder"
!define MUI_PAGE_HEADER_SUBTEXT "Choose the simulator that Korvanel ${VERSION} goes into."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Pick the simulator's folder: the one that holds ${SIMULATOR_PROGRAM} and its Modules folder. \
Korvanel's programs and its guide go into Modules. A Korvanel.ini that is there already is kept as it is; \
your scenery files are not touched."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Flight Simulator 2004's folder"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFolderPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Korvanel is installed"
!define MUI_FINISHPAGE_TEXT "Korvanel ${VERSION} is in $INSTDIR\Modules.$\r$\n$\r$\n\
List your scenery files with Korvanel Manager (in the Start menu, or KorvanelManager.exe in the Modules \
folder); its guide says how. $KeptNote"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Korvanel.ini and every scenery file stay as they are, under the names they \
have now. Removed are Korvanel's programs and guide, its Start menu entries and its entry in the list of \
installed programs."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Sets $0 to the reason why the files in the folder MODULES cannot be DOING ("replaced" by an install,
; "removed" by an uninstall) now, or to "" when
; they can: the simulator runs (a process named SIMULATOR_PROGRAM, in any letter case), or a
; program of Korvanel's that is there is in use or read-only. Both are asked before anything is
; written, so that no install or uninstall stops halfway.
!macro InUseCheck PREFIX MODULES DOING
Function ${PREFIX}WhyInUse
  Push $1
  Push $2
  Push $3
  StrCpy $0 ""
  ; The simulator by its process name, through the process list that Windows XP has too.
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r1'
  ${If} $1 P<> -1
    System::Alloc 556
    Pop $2
    System::Call '*$2(i 556)'
    System::Call 'kernel32::Process32FirstW(p r1, p r2) i .r3'
    ${DoWhile} $3 <> 0
      System::Call '*$2(i, i, i, p, i, i, i, i, i, &w260 .r3)'
      ${If} $3 == "${SIMULATOR_PROGRAM}"
        StrCpy $0 "Flight Simulator is running (${SIMULATOR_PROGRAM})."
        ${Break}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r1, p r2) i .r3'
    ${Loop}
    System::Free $2
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  ; Opened for writing and closed again, unchanged: a loaded module, a running program or a
  ; read-only file refuses it, as it would refuse being replaced.
  ${If} $0 == ""
    !insertmacro CheckReplaceable "${MODULES}\Korvanel.dll" "${DOING}"
    !insertmacro CheckReplaceable "${MODULES}\korvanel.exe" "${DOING}"
    !insertmacro CheckReplaceable "${MODULES}\KorvanelManager.exe" "${DOING}"
  ${EndIf}
  ${If} $0 != ""
    StrCpy $0 "$0$\r$\n$\r$\nClose the simulator, Korvanel Manager and korvanel, and try again. Nothing has been changed."
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend

!macro CheckReplaceable FILE DOING
  ${If} $0 == ""
  ${AndIf} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $1 "${FILE}" a
    ${If} ${Errors}
      StrCpy $0 "${FILE} is in use or read-only, so it cannot be ${DOING}."
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
!macroend

!insertmacro InUseCheck "" "$INSTDIR\Modules" "replaced"
!insertmacro InUseCheck "un." "$INSTDIR" "removed"

; Sets Folder to the simulator's folder $0 in its long form, Entry to the key of its entry in the
; list of installed programs ("...\Uninstall\Korvanel C:/Games/FS9") and MenuName to what its
; shortcuts' names carry ("C - Games - FS9"), so that installs in several simulators' folders stand
; apart and each uninstall takes away its own alone. Registry keys and file names are found in any
; letter case, so the folder as another program spells it names the same entry.
!macro FolderNames PREFIX
Function ${PREFIX}FolderNames
  Push $1
  Push $2
  Push $3
  StrCpy $Folder $0
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
  ${If} $2 > 0
  ${AndIf} $2 < ${NSIS_MAX_STRLEN}
    StrCpy $Folder $1
  ${EndIf}
  StrCpy $Entry ""
  StrCpy $MenuName ""
  StrLen $3 $Folder
  StrCpy $2 0
  ${DoWhile} $2 < $3
    StrCpy $1 $Folder 1 $2
    ${If} $1 == "\"
      StrCpy $Entry "$Entry/"
      StrCpy $MenuName "$MenuName - "
    ${ElseIf} $1 == ":"
      StrCpy $Entry "$Entry:"
    ${Else}
      StrCpy $Entry "$Entry$1"
      StrCpy $MenuName "$MenuName$1"
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  StrCpy $Entry "${UNINSTALL_ROOT}\Korvanel $Entry"
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro FolderNames ""
!insertmacro FolderNames "un."

; Takes away EARLIER_ENTRY and its shortcuts where it names the Modules folder $0: what this install
; or uninstall now stands in the place of.
!macro RemoveEarlierEntry
  ReadRegStr $1 HKLM "${EARLIER_ENTRY}" "InstallLocation"
  ${If} $1 != ""
  ${AndIf} $1 == $0
    DeleteRegKey HKLM "${EARLIER_ENTRY}"
    Delete "${MENU_FOLDER}\Korvanel Manager.lnk"
    Delete "${MENU_FOLDER}\Korvanel guide.lnk"
  ${EndIf}
!macroend

; Sets $0 to the folder that the simulator's set-up recorded in ROOT (HKLM or HKCU), without a
; final backslash, or to "" when there is none. The value may be an expandable string; a 32-bit
; program on 64-bit Windows reads the 32-bit view, where the simulator's set-up wrote it.
!macro RecordedFolder ROOT
  Push $1
  Push $2
  Push $3
  StrCpy $0 ""
  System::Call 'advapi32::RegOpenKeyExW(p ${ROOT}, w "${SIMULATOR_KEY}", i 0, i 0x20019, *p .r1) i .r2'
  ${If} $2 = 0
    System::Call 'advapi32::RegQueryValueExW(p r1, w "${SIMULATOR_VALUE}", p 0, *i .r2, w .r0, *i ${NSIS_MAX_STRLEN}) i .r3'
    ${If} $3 <> 0
      StrCpy $0 ""
    ${ElseIf} $2 = 2
      ExpandEnvStrings $0 $0
    ${ElseIf} $2 <> 1
      StrCpy $0 ""
    ${EndIf}
    System::Call 'advapi32::RegCloseKey(p r1)'
  ${EndIf}
  ${DoWhile} $0 != ""
    StrCpy $1 $0 1 -1
    StrLen $2 $0
    ${If} $1 != "\"
    ${OrIf} $2 <= 3
      ${Break}
    ${EndIf}
    StrCpy $0 $0 -1
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
!macroend

Function .onInit
  SetShellVarContext all
  ; Without /D=, the folder proposed is the first one recorded that holds a Modules folder and the
  ; simulator: for all users, then for this user; else the simulator's usual folder.
  ${If} $INSTDIR == ""
    StrCpy $INSTDIR "${USUAL_FOLDER}"
    !insertmacro RecordedFolder 0x80000002
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\Modules\*.*"
    ${AndIf} ${FileExists} "$0\${SIMULATOR_PROGRAM}"
      StrCpy $INSTDIR $0
    ${Else}
      !insertmacro RecordedFolder 0x80000001
      ${If} $0 != ""
      ${AndIf} ${FileExists} "$0\Modules\*.*"
      ${AndIf} ${FileExists} "$0\${SIMULATOR_PROGRAM}"
        StrCpy $INSTDIR $0
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

; Sets $0 to why $INSTDIR is not the simulator's folder, or to "" where it is: it holds a Modules
; folder and the simulator's program (in any letter case, as Windows finds names). An older
; simulator's folder, with Modules and FS2002.EXE beside it under Microsoft Games, is not.
Function WhyNotTheSimulator
  StrCpy $0 ""
  ${IfNot} ${FileExists} "$INSTDIR\Modules\*.*"
    StrCpy $0 "$INSTDIR holds no Modules folder, so it is not Flight Simulator 2004's folder."
  ${ElseIfNot} ${FileExists} "$INSTDIR\${SIMULATOR_PROGRAM}"
    StrCpy $0 "$INSTDIR holds no ${SIMULATOR_PROGRAM}, so it is not Flight Simulator 2004's folder."
  ${EndIf}
FunctionEnd

Function LeaveFolderPage
  Call WhyNotTheSimulator
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0$\r$\n$\r$\n\
Pick the folder that holds ${SIMULATOR_PROGRAM} and its Modules folder, for example ${USUAL_FOLDER}."
    Abort
  ${EndIf}
  Call WhyInUse
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0"
    Abort
  ${EndIf}
FunctionEnd

Section "Korvanel" Korvanel
  SectionIn RO
  ; Asked again here, as a silent install shows no folder page.
  Call WhyNotTheSimulator
  ${If} $0 != ""
    SetErrorLevel ${NOT_THE_SIMULATOR}
    Abort "$0 Pick the simulator's folder. Nothing has been changed."
  ${EndIf}
  Call WhyInUse
  ${If} $0 != ""
    SetErrorLevel ${IN_USE}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0" /SD IDOK
    Abort "$0"
  ${EndIf}

  SetOutPath "$INSTDIR\Modules"
  File "/oname=Korvanel.dll" "${MODULE}"
  File "/oname=korvanel.exe" "${COMPANION}"
  File "/oname=KorvanelManager.exe" "${MANAGER}"
  File "/oname=Korvanel.txt" "${GUIDE}"
  ; A user's configuration stays byte for byte; the sample, which lists nothing, comes only where
  ; there is none.
  ${IfNot} ${FileExists} "$INSTDIR\Modules\Korvanel.ini"
    File "/oname=Korvanel.ini" "${SAMPLE}"
    StrCpy $KeptNote "The module switches nothing until a file is listed."
  ${Else}
    DetailPrint "Kept: $INSTDIR\Modules\Korvanel.ini"
    StrCpy $KeptNote "Your Korvanel.ini was kept as it was: the module goes on switching the files it lists."
  ${EndIf}
  WriteUninstaller "$INSTDIR\Modules\${UNINSTALLER_NAME}"

  StrCpy $0 $INSTDIR
  Call FolderNames
  StrCpy $0 "$INSTDIR\Modules"
  !insertmacro RemoveEarlierEntry
  CreateDirectory "${MENU_FOLDER}"
  CreateShortCut "${MENU_FOLDER}\Korvanel Manager ($MenuName).lnk" "$INSTDIR\Modules\KorvanelManager.exe"
  CreateShortCut "${MENU_FOLDER}\Korvanel guide ($MenuName).lnk" "$INSTDIR\Modules\Korvanel.txt"

  ; The folder's entry in the list of installed programs, written anew by an install in the same
  ; folder. The uninstaller is the one way to change the install: there is nothing to modify or repair.
  WriteRegStr HKLM "$Entry" "DisplayName" "Korvanel ($Folder)"
  WriteRegStr HKLM "$Entry" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "$Entry" "Publisher" "Korvanel"
  WriteRegStr HKLM "$Entry" "Comments" "Scenery variants for Flight Simulator 2004 in $Folder"
  WriteRegStr HKLM "$Entry" "InstallLocation" "$INSTDIR\Modules"
  WriteRegStr HKLM "$Entry" "UninstallString" '"$INSTDIR\Modules\${UNINSTALLER_NAME}"'
  WriteRegStr HKLM "$Entry" "QuietUninstallString" '"$INSTDIR\Modules\${UNINSTALLER_NAME}" /S'
  WriteRegDWORD HKLM "$Entry" "NoModify" 1
  WriteRegDWORD HKLM "$Entry" "NoRepair" 1
  ; In kilobytes: the files of the section and the uninstaller.
  SectionGetSize ${Korvanel} $0
  FileOpen $1 "$INSTDIR\Modules\${UNINSTALLER_NAME}" r
  FileSeek $1 0 END $2
  FileClose $1
  IntOp $2 $2 / 1024
  IntOp $0 $0 + $2
  WriteRegDWORD HKLM "$Entry" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; The uninstaller stands in the Modules folder, which is its $INSTDIR. It takes out exactly what the
; installer put in; Korvanel.ini, the labels that the tools keep beside it (Korvanel.labels) and every
; scenery file stay, whatever their names at that moment.
Section "Uninstall"
  Call un.WhyInUse
  ${If} $0 != ""
    SetErrorLevel ${IN_USE}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0" /SD IDOK
    Abort "$0"
  ${EndIf}
  Delete "$INSTDIR\Korvanel.dll"
  Delete "$INSTDIR\korvanel.exe"
  Delete "$INSTDIR\KorvanelManager.exe"
  Delete "$INSTDIR\Korvanel.txt"
  ; The tools' own: the empty file by which their edits of the configuration take turns.
  Delete "$INSTDIR\${EDIT_LOCK_FILE}"
  ; This folder's own entry and shortcuts: those of the simulator's folder above Modules. The Start
  ; menu's folder goes only where no other folder's shortcuts are left in it.
  StrCpy $1 $INSTDIR
  ${DoWhile} $1 != ""
    StrCpy $2 $1 1 -1
    StrCpy $1 $1 -1
    ${If} $2 == "\"
      ${Break}
    ${EndIf}
  ${Loop}
  StrCpy $2 $1 1 -1
  ${If} $2 == ":"
    StrCpy $1 "$1\"  ; a drive's root keeps its backslash, as the installer's folder did
  ${EndIf}
  StrCpy $0 $1
  Call un.FolderNames
  Delete "${MENU_FOLDER}\Korvanel Manager ($MenuName).lnk"
  Delete "${MENU_FOLDER}\Korvanel guide ($MenuName).lnk"
  DeleteRegKey HKLM "$Entry"
  StrCpy $0 $INSTDIR
  !insertmacro RemoveEarlierEntry
  RMDir "${MENU_FOLDER}"
  DetailPrint "Kept: $INSTDIR\Korvanel.ini, Korvanel.labels and your scenery files"
  Delete "$INSTDIR\${UNINSTALLER_NAME}"
SectionEnd
