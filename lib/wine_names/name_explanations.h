// Why a name stands for no file here, in the sentences that the companion shows the user.
#pragma once

#include "lib/wine_names/name_fault.h"
#include "lib/wine_names/wine_drives.h"

// ExplainWindowsName's sentence (wine_names.h) for what the resolution of a name found: `fault`,
// with `detail` (the forbidden character, or the device's name) and the drive the name starts at
// (its letter 0 for none), written to `out` (cut to `size` - 1 bytes and terminated). False, with
// `out` empty, for kNone where the drive leads somewhere or there is none.
bool ExplainFault(NameFault fault, const char* detail, const WineDrive& drive, char* out, unsigned size);
