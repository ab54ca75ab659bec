// Names as the Windows calls take them, found on this disk as Wine finds them, so that our stand-ins
// and the companion mean by a name what the module means by it when the simulator runs under Wine.
// One resolution for all of them: the reader's file, both names of a rename, every name the
// companion looks at.
#pragma once

#include "lib/wine_names/unix_path.h"

// What a name given to the Windows calls stands for here.
enum class WindowsName {
  kPath,     // a name on this disk (which may not exist yet)
  kDevice,   // a device of Windows (NUL, CON, COM1, ...): no call reads or renames a file by that name
  kNothing,  // nothing at all, so every call fails (see ExplainWindowsName)
};

// Makes `name` a name on this disk as Wine does. In order:
// - the text is Windows-1252 and each byte becomes its UTF-8 spelling, the spelling of names on a
//   Linux disk under Wine; a backslash is a separator like the slash;
// - "X:\..." (or "X:/...") starts at the folder of drive X, the link `dosdevices/x:` in the Wine
//   prefix ($WINEPREFIX, else ~/.wine); "X:rest" starts at the current folder when that lies on
//   drive X, else at the drive's folder; "/rest" is a Linux path, wherever the current folder lies:
//   it starts at the folder of the drive that is the nearest one above it, looked for in the name
//   up to each "/" (a backslash after the "/" is a separator, but not in that look), else at /;
//   "\rest" starts at the folder of the current folder's drive (at / where it lies on none). A
//   drive that the prefix lacks, or a name that starts with two separators (a network or device
//   name), names nothing;
// - "." and ".." parts are resolved in the text, before the disk is looked at (so "missing\..\a"
//   names "a"), never above a drive's folder; a ".." at the start of a relative name stays;
// - a part before a separator loses one trailing dot, the last part all its trailing dots and
//   spaces ("a.bgl. " names "a.bgl", "dir.\a" names "dir\a", but "dir. \a" names "dir. \a");
// - a name that still holds a "." or ".." part (as "..." becomes), one of the characters < > " | ? *
//   or a control character 1 to 31, names nothing; one whose last part is CON, PRN, AUX, NUL,
//   CONIN$, CONOUT$, COM1 to COM9 or LPT1 to LPT9, in any letter case, with any extension and
//   trailing blanks, is a device;
// - then each part that does not exist as it is spelt is looked for in its folder in any letter
//   case (ASCII, and the letters of Windows-1252 as Wine pairs them: é and É, š and Š, ÿ and Ÿ, ƒ and
//   Ƒ), and the first one found in the folder takes its place. The exact name is tried first, for
//   the whole name at once, so that a name that exists costs one look; a folder is read only where
//   a part is missing. A part that exists in no letter case stays as it is spelt, and so do the
//   parts after it.
// `out` is the name on disk for kPath; kNothing also where the result would not fit. Each step on
// the text alone, and the pairs of letters that the look in the folders takes for one, is in
// name_text_rules.h; the prefix and its drives are in wine_drives.h, the look in the folders in
// letter_case_on_disk.h.
WindowsName ResolveWindowsName(const char* name, char (&out)[kUnixPathSize]);

// Why `name` stands for no file here, in a sentence for the user (such as "drive C: is not set up
// in the Wine prefix /root/.wine (no dosdevices/c:)"), written to `out` (cut to `size` - 1 bytes and
// terminated). False, with `out` empty, when it names a path whose drive leads somewhere.
bool ExplainWindowsName(const char* name, char* out, unsigned size);

// `name`, one that begins with "/" (a Linux path to Wine), as the drive path that names the same
// file under Wine: "X:\" of the drive whose folder is the nearest one above the file, then the
// folders below that one as the disk spells them, then the last part as `name` spells it, with
// backslashes and in Windows-1252 ("/home/pilot/fs9\a.bgl" is "Z:\home\pilot\fs9\a.bgl" where
// Z: is the root). False where no drive of the Wine prefix leads to a folder that holds it, with
// why in a sentence in `why` (cut to `size` - 1 bytes and terminated).
bool DriveNameOf(const char* name, char (&out)[kUnixPathSize], char* why, unsigned size);
