// The Wine prefix and its drives, found as Wine finds them: the prefix through the environment, each
// drive through its link in the prefix's dosdevices folder, and the drive that a folder lies on.
#pragma once

#include "lib/wine_names/name_fault.h"
#include "lib/wine_names/unix_path.h"

// The Wine prefix as Wine finds it for a process whose WINEPREFIX is `winePrefix` and whose home
// folder is `home` (either null where unset): WINEPREFIX, which must be an absolute path, else .wine
// in the home folder; written to `out`. False, with `out` empty, where that gives none.
bool WinePrefixFrom(const char* winePrefix, const char* home, char (&out)[kUnixPathSize]);

// The Wine prefix of this process as Wine finds it (WinePrefixFrom its WINEPREFIX and home folder),
// written to `out`. False, with `out` empty, where WINEPREFIX is no absolute path or there is no
// home folder.
bool FindWinePrefix(char (&out)[kUnixPathSize]);

// The Wine prefix of this process as Wine finds it (WinePrefixFrom), its home folder $HOME, else the
// user's entry in the password database. kNone, else why there is none: kRelativePrefix, kNoHome or
// kTooLong.
NameFault FindPrefix(char (&prefix)[kUnixPathSize]);

// A drive of the Wine prefix, as a name that starts at it finds it.
struct WineDrive {
  char letter = 0;  // as the name writes it, or 0
  char prefix[kUnixPathSize] = "";
  char link[kUnixPathSize] = "";  // dosdevices/x: in the prefix
  // The folder it leads to, every link on the way followed, so that a name on the drive and one
  // relative to the current folder (which the system gives so) spell one folder alike; the link
  // itself where it leads nowhere.
  char folder[kUnixPathSize] = "";
};

// Finds the prefix and the link of drive `letter` in it, written to `drive`. kNone, else why there is
// no such link: FindPrefix's reasons, kTooLong or kNoDrive.
NameFault FindDrive(char letter, WineDrive& drive);

// The drive of the current folder, as Wine names the current folder: the drive whose folder is the
// nearest one above it, or the current folder itself. 0 when it lies on no drive.
char CurrentDrive();

// Where Wine starts a name that begins with "/", a Linux path to it: at the drive whose folder is
// the nearest one above it, looked for in the text as it stands (a backslash is no separator yet,
// so "/home\\a" is looked for in "/"), the whole name first, then each folder up to the root. The
// drive's letter, with the bytes of `name` that its folder takes in `length`; 0 when no drive
// holds it.
char DriveOfLinuxPath(const char* name, unsigned& length);
