/*
 * Puts the outcome of a name's resolution into one sentence for the user. Faults found in the text
 * need at most `detail`, while those about drives draw on what FindDrive left in `drive`. Some
 * cases ask the system again through stat, readlink or getenv, so the sentence describes the disk
 * and environment at the time of this call.
 */
#include "lib/wine_names/name_explanations.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/wine_names/name_text_rules.h"

bool ExplainFault(NameFault fault, const char* detail, const WineDrive& drive, char* out, unsigned size) {
  if (size == 0) return false;
  out[0] = '\0';
  // FindDrive stores the letter before it can fail, so the sentences that name a drive have one.
  const char letter = UpperAscii(drive.letter);
  struct stat info;
  switch (fault) {
    case NameFault::kNone:
      // stat follows the link, whereas FindDrive's lstat accepts one that leads nowhere; such a
      // drive resolves without a fault and is explained only here.
      if (drive.link[0] == '\0' || stat(drive.link, &info) == 0) return false;
      {
        char target[kUnixPathSize];
        // readlink writes no terminating null, so one byte is held back for it; a failure (-1)
        // gives an empty target.
        const ssize_t got = readlink(drive.link, target, sizeof target - 1);
        target[got > 0 ? got : 0] = '\0';
        snprintf(out, size, "drive %c: of the Wine prefix %s leads to %s, which does not exist", letter,
                 drive.prefix, target);
      }
      break;
    case NameFault::kTooLong:
      snprintf(out, size, "the name is too long for this system");
      break;
    case NameFault::kForbiddenCharacter: {
      // Unsigned, so that a byte from 0x80 up cannot turn negative and pass for a control
      // character.
      const unsigned char c = static_cast<unsigned char>(detail[0]);
      if (c < 32) {
        snprintf(out, size, "it holds the control character \\x%02X, which Windows does not allow in a name", c);
      } else {
        snprintf(out, size, "it holds the character %c, which Windows does not allow in a name", c);
      }
      break;
    }
    case NameFault::kDotsOnly:
      snprintf(out, size, "a part of it is made of dots only, which Windows takes for no name (\"...\" loses "
                          "its last dot and is \"..\")");
      break;
    case NameFault::kDevice:
      snprintf(out, size, "its last part is the Windows device %s (in any letter case, with any extension), "
                          "not a file",
               detail);
      break;
    case NameFault::kNetworkName:
      snprintf(out, size, "it starts with two separators, a network or device name, which is not looked up "
                          "on Linux");
      break;
    case NameFault::kRelativePrefix:
      snprintf(out, size, "drive %c: cannot be found: WINEPREFIX is %s, which Wine refuses as it is no "
                          "absolute path",
               letter, getenv("WINEPREFIX"));
      break;
    case NameFault::kNoHome:
      snprintf(out, size, "drive %c: cannot be found: WINEPREFIX is not set, and there is no home folder "
                          "to find ~/.wine in",
               letter);
      break;
    case NameFault::kNoDrive:
      // FindDrive fills in the prefix before it reports kNoDrive, which covers both a missing
      // prefix folder and a missing link.
      if (stat(drive.prefix, &info) != 0) {
        snprintf(out, size, "drive %c: is not set up: there is no Wine prefix %s (set WINEPREFIX to the "
                            "prefix the simulator runs in)",
                 letter, drive.prefix);
      } else {
        snprintf(out, size, "drive %c: is not set up in the Wine prefix %s (no dosdevices/%c:)", letter,
                 drive.prefix, LowerAscii(letter));
      }
      break;
  }
  return true;
}
