; The Windows installer: for the current user only, without administrator
; rights. It puts the two programs into the user's own programs folder,
; adds a Start-menu entry, offers Quillomate in Explorer's "Open with" and
; on folders ("Number Files with Quillomate"), and registers an uninstaller
; that takes all of it away again. Everything it writes to the registry is
; under HKEY_CURRENT_USER.
;   makensis -DVERSION=1.0 -DPROGRAMS=<folder with the .exe files>
;            -DICON=<quillomate.ico> -DOUTFILE=<installer.exe> installer.nsi
; A 64-bit installer for the 64-bit programs (it also runs where there is
; no 32-bit layer, as under a wine without one).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillomate"
!define APPLICATION_KEY "Software\Classes\Applications\quillomate.exe"
!define FOLDER_MENU_KEY "Software\Classes\Directory\shell\Quillomate"
!define BACKGROUND_MENU_KEY "Software\Classes\Directory\Background\shell\Quillomate"

Name "Quillomate ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Quillomate"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quillomate"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${PROGRAMS}\quillomate.exe"
    File "${PROGRAMS}\quillomate-cli.exe"
    File "${PROGRAMS}\README.txt"
    File "${PROGRAMS}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Quillomate.lnk" "$INSTDIR\quillomate.exe" "" "$INSTDIR\quillomate.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillomate"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quillomate developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillomate.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; "Open with": the program by its name, given the folder or file.
    WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "Quillomate"
    WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\quillomate.exe" "%1"'
    ; A folder's context menu, and the menu of a folder's empty space.
    WriteRegStr HKCU "${FOLDER_MENU_KEY}" "" "Number Files with Quillomate"
    WriteRegStr HKCU "${FOLDER_MENU_KEY}" "Icon" "$INSTDIR\quillomate.exe"
    WriteRegStr HKCU "${FOLDER_MENU_KEY}\command" "" '"$INSTDIR\quillomate.exe" "%1"'
    WriteRegStr HKCU "${BACKGROUND_MENU_KEY}" "" "Number Files with Quillomate"
    WriteRegStr HKCU "${BACKGROUND_MENU_KEY}" "Icon" "$INSTDIR\quillomate.exe"
    WriteRegStr HKCU "${BACKGROUND_MENU_KEY}\command" "" '"$INSTDIR\quillomate.exe" "%V"'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Quillomate.lnk"
    Delete "$INSTDIR\quillomate.exe"
    Delete "$INSTDIR\quillomate-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${FOLDER_MENU_KEY}"
    DeleteRegKey HKCU "${BACKGROUND_MENU_KEY}"
    DeleteRegKey HKCU "${APPLICATION_KEY}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
