// The rules by which Wine makes a name given to the Windows calls a name on a Linux disk, as far as
// they look at the text alone: its parts, the code page, "." and "..", trailing dots and spaces,
// devices, forbidden characters and the letter case in which names are compared. Nothing here looks
// at the disk, the environment or the current folder; ResolveWindowsName (wine_names.h) puts these
// rules together with the drives and the folders on disk.
#pragma once

#include "lib/text/ascii.h"
#include "lib/wine_names/name_fault.h"
#include "lib/wine_names/unix_path.h"

// Whether `c` separates the parts of a name given to the Windows calls: a backslash or a slash.
bool IsSeparator(char c);

// The last part of `name` as it is given: after its last separator, and after its drive.
const char* LastPart(const char* name);

// Whether `name` is a device of Windows, told as Windows tells one: by its last part as it is
// given, on any drive and in any folder, up to the first "." or ":", less trailing spaces, in any
// letter case. The device's name goes to `device`.
bool IsDeviceName(const char* name, char (&device)[8]);

// Writes the first `length` bytes of `text`, Windows-1252, to `out` in UTF-8, the spelling of names
// on a Linux disk under Wine, each byte as its letter. False where they do not fit.
bool SpellInUtf8(const char* text, unsigned length, char (&out)[kUnixPathSize]);

// The text of a name from where it starts (less its "X:", or less the folder of the drive that a
// Linux path starts at), as Wine makes it before the disk is looked at, written to `out`: in UTF-8
// (SpellInUtf8) with a slash for each backslash, "." and ".." resolved and trailing dots and spaces
// dropped, then checked for what Windows allows in a name. `relative` where it starts at the
// current folder. kNone, else kTooLong, kDotsOnly, or kForbiddenCharacter with the character in
// `detail`.
NameFault TextOfName(const char* rest, bool relative, char (&out)[kUnixPathSize], char (&detail)[8]);

// Whether `a` and the `bLength` bytes at `b`, both UTF-8, are one name to Wine: the same letters
// once each is in the one letter case in which Wine compares names (FoldLetterCase).
bool SameLetters(const char* a, const char* b, unsigned bLength);

// `name` (a name on this disk, in UTF-8) with every letter in the one letter case in which Wine
// compares names, so that two names that Wine takes for one are one text; written to `out`.
void FoldLetterCase(const char* name, char (&out)[kUnixPathSize]);

// How many bytes at the end of `name` Windows drops before it looks at the disk, as TextOfName
// drops them: the trailing dots and spaces of its last part, where that part keeps something else
// (a part of dots and spaces only is no name that loses its end). 0 when it drops none.
unsigned LengthDroppedFromEnd(const char* name);
